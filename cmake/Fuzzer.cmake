# qx_add_fuzzer(NAME <name> SOURCES <file>... [LIBS <linker argument>...]
#               [OPTIONS <compile option>...] [MAX_LEN <bytes>])
# A libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer,
# built with clang beside the project's own build: <name>.cpp of the calling
# folder and the product sources it reads (paths from the source root), each
# compiled once into an object of its own (through the compiler cache when
# the build uses one). Its seed corpus is the folder corpus/<name> beside it.
# The test of the same name (labels unit and fuzz) runs it for
# QX_FUZZ_SECONDS; what it finds new goes into a corpus folder of the build,
# a crashing input into <name>-crash-* in the build folder.
# The targets carry their own sanitizers and compiler flags, whatever the
# project's build type; clang is one of the project's dependencies
# (scripts/install-deps), so they are always built.
set(QX_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test command")

find_program(QX_CLANG_CXX NAMES clang++-14 clang++ REQUIRED)

function(qx_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;MAX_LEN" "SOURCES;LIBS;OPTIONS" ${ARGN})
  set(flags -std=c++20 -g -O1 -Wall -Wextra -fno-omit-frame-pointer
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -I${CMAKE_SOURCE_DIR} ${F_OPTIONS})
  set(objects)
  foreach(source IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR}/${F_NAME}.cpp ${F_SOURCES})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_SOURCE_DIR}/${source})
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.dir/${relative}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${QX_CLANG_CXX} ${flags} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for the fuzz target ${F_NAME}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(program ${QX_TEST_PROGRAM_DIR}/${F_NAME})
  add_custom_command(OUTPUT ${program}
    COMMAND ${QX_CLANG_CXX} -fsanitize=fuzzer,address,undefined ${objects} ${F_LIBS} -o ${program}
    DEPENDS ${objects}
    COMMENT "Linking the fuzz target ${F_NAME}"
    VERBATIM)
  add_custom_target(${F_NAME}Program ALL DEPENDS ${program})

  set(found ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${found})
  set(arguments -max_total_time=${QX_FUZZ_SECONDS} -seed=1 -print_final_stats=1
      -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-)
  if(F_MAX_LEN)
    list(APPEND arguments -max_len=${F_MAX_LEN})
  endif()
  add_test(NAME ${F_NAME} COMMAND ${program} ${arguments} ${found} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_NAME})
  math(EXPR limit "${QX_FUZZ_SECONDS} * 3 + 60")
  set_tests_properties(${F_NAME} PROPERTIES LABELS "unit;fuzz" TIMEOUT ${limit})
endfunction()
