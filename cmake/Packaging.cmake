# The Debian package (cpack -G DEB): what the install rules put under /usr,
# nothing of the tests, the sandbox or the stand-ins. It enables no unit:
# the operator writes an ini file and enables QxlSched@NAME.
# Installing builds nothing: the install and the package take the programs
# as built (the README builds just those), not the tests with them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix-scheduler)
set(CPACK_PACKAGE_VENDOR Quorix)
set(CPACK_PACKAGE_CONTACT "Quorix <support@quorix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Job scheduler of the Quorix data-warehouse design tool")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The dependencies are the packages of the libraries the programs link,
# found by dpkg-shlibdeps; the driver manager is loaded at run time, so its
# package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libodbc2)
include(CPack)
