# Links with lld where the compiler can use it (Debian package lld): it links
# the test programs many times faster than the default linker. QV_LLD=OFF
# keeps the default one.
option(QV_LLD "Link with lld when it is available" ON)
if(QV_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QV_HAVE_LLD)
  if(QV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
