# Every target of ours builds warning-free at -Wall -Wextra; QV_WERROR turns
# a warning into a failed build (CI sets it).
option(QV_WERROR "Treat warnings as errors" OFF)

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC's flow analysis under the sanitizers' instrumentation reports
  # variables inside the standard library (std::regex, std::function) as
  # maybe used uninitialised; the plain builds keep the warning.
  if(QV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  # In a unity batch a file's anonymous-namespace types are no longer the
  # main file's, which GCC reports for every class using one as a member.
  if(QV_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
