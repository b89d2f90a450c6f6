// The translation unit of the object library that owns the test programs' shared precompiled
// header (tests/CMakeLists.txt): empty, the header is what it builds.
