# QV_SANITIZE="address,undefined" or "thread": applied to every target of the
# build, so that a sanitizer build is a separate build folder. The code is
# built at -O1 with line tables only (-g1): quick to compile, fast enough to
# run every test, and the reports still name file and line; test code itself
# is built at -O0 (qv_test_code in QvTargets.cmake).
if(QV_SANITIZE)
  set(_qv_san_flags -fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -O1 -g1)
  if(QV_SANITIZE MATCHES "undefined")
    list(APPEND _qv_san_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_qv_san_flags})
  add_link_options(-fsanitize=${QV_SANITIZE})
endif()

# Fuzz builds instrument every target for coverage, so that libFuzzer is
# guided by the library code under test, not by the fuzz driver alone.
if(QV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# QV_NO_UNDEFINED: the link option that refuses a shared library with
# unresolved symbols. Clang links the sanitizer runtime into executables
# only, so a sanitized shared library resolves the runtime's symbols from
# the program that loads it; there the check is left out.
set(QV_NO_UNDEFINED -Wl,--no-undefined)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (QV_SANITIZE OR QV_FUZZ))
  set(QV_NO_UNDEFINED)
endif()
