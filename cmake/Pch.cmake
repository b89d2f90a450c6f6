# Precompiled headers: the standard and library headers most files include (cmake/pch/: the
# standard library, fmt, glm; GoogleTest for the tests, Google Benchmark for the benchmarks) are
# parsed once per target instead of once per file, which was about half of a file's compile
# time. Project headers stay out, so that editing one rebuilds no more than before. Off with
# -DIDLECHOP_PCH=OFF.
option(IDLECHOP_PCH "Precompile the common standard and library headers" ON)

# ccache caches compiles that use a precompiled header only with these sloppiness settings.
if(IDLECHOP_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# idlechop_pch(TARGET [KIND]): KIND's headers (common, test or bench) precompiled for TARGET's
# C++ files. A later call with another kind replaces the earlier one. Not in a unity build
# (cmake/Unity.cmake): there each batch parses the headers once anyway, and building a target's
# own header cost as much as it saved (each library within a few per cent of the CPU time, a
# single-file program several seconds worse).
function(idlechop_pch target)
  # IDLECHOP_PCH_LATER: the caller chooses the target's header itself (tests/CMakeLists.txt).
  if(IDLECHOP_UNITY OR (IDLECHOP_PCH_LATER AND ARGC EQUAL 1))
    return()
  endif()
  idlechop_shared_pch(${ARGV})
endfunction()

# idlechop_shared_pch(TARGET [KIND]): as idlechop_pch, for a target whose header many others
# reuse (PRECOMPILE_HEADERS_REUSE_FROM): built in unity builds too, where it still saves each
# of them the parse.
function(idlechop_shared_pch target)
  if(NOT IDLECHOP_PCH)
    return()
  endif()
  set(kind common)
  if(ARGC GREATER 1)
    set(kind ${ARGV1})
  endif()
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS
               "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h>")
endfunction()
