# lld links a program with its debug information several times faster than the system's
# default linker, and there are some thirty test programs to link.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VEMARIX_HAVE_LLD)
if(VEMARIX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
