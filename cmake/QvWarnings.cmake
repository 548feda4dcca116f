# Every target of ours builds warning-free at -Wall -Wextra; QV_WERROR turns
# a warning into a failed build (CI sets it).
option(QV_WERROR "Treat warnings as errors" OFF)

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
