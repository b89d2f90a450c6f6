# Unity builds: each target's C++ files are compiled in batches, one translation unit per batch,
# so that the headers and the template code the files share are parsed, instantiated and
# optimised once per batch instead of once per file. Names at file scope (anonymous namespaces,
# statics) therefore share one scope with the batch's other files and must not clash; the
# default build is a unity build so that a clash shows at once. Off with -DIDLECHOP_UNITY=OFF.
option(IDLECHOP_UNITY "Compile each target's files in batches (unity build)" ON)
set(IDLECHOP_UNITY_BATCH 16 CACHE STRING "Files per unity batch")
if(IDLECHOP_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${IDLECHOP_UNITY_BATCH})
endif()
