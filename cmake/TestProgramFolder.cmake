# The folder of the test and benchmark programs (QX_TEST_PROGRAM_DIR). The
# stand-ins of the design tool's programs are built into it, and the real
# programs are copied beside them: a test program finds the bridge servers
# beside itself, and the scheduler run from this folder (the tests' and the
# sandbox's copy) finds the stand-ins where an installed scheduler finds the
# tool's programs.
set(qx_program_copies)
foreach(program QxlSched QxOdbcShmServer32 QxOdbcShmServer64)
  add_custom_command(OUTPUT ${QX_TEST_PROGRAM_DIR}/${program}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${QX_TEST_PROGRAM_DIR}/${program}
    DEPENDS ${program}
    COMMENT "Copying ${program} beside the stand-ins")
  list(APPEND qx_program_copies ${QX_TEST_PROGRAM_DIR}/${program})
endforeach()
add_custom_target(qx_program_copies ALL DEPENDS ${qx_program_copies})
