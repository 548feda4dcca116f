# QV_SANITIZE="address,undefined" or "thread": applied to every target of the
# build, so that a sanitizer build is a separate build folder.
if(QV_SANITIZE)
  set(_qv_san_flags -fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -g)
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
