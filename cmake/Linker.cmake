# The linker: lld where it is installed (scripts/install-deps installs it).
# The build links dozens of test programs against the same libraries, and
# lld does so in a fraction of the default linker's time.
option(QX_USE_LLD "Link with lld when it is installed" ON)
if(QX_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QX_HAVE_LLD)
  if(QX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
