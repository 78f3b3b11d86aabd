# Installs the unit template with its ExecStart naming the program where this
# installation puts it; the prefix is known only now (cmake --install
# --prefix, or the package's /usr). Set before: QX_UNIT_TEMPLATE,
# QX_UNIT_STAGE (a folder of the build) and QX_INSTALL_PROGRAM_FOLDER.
file(READ "${QX_UNIT_TEMPLATE}" unit)
string(REGEX REPLACE "\nExecStart=[^ \n]+" "\nExecStart=${CMAKE_INSTALL_PREFIX}/${QX_INSTALL_PROGRAM_FOLDER}/QxlSched"
  unit "${unit}")
file(WRITE "${QX_UNIT_STAGE}/QxlSched@.service" "${unit}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${QX_UNIT_STAGE}/QxlSched@.service")
