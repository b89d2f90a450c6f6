# Warnings are errors on our own targets only; third-party headers come in as SYSTEM. Every own
# target also gets the precompiled common headers (cmake/Pch.cmake).
function(idlechop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  idlechop_pch(${target})
endfunction()
