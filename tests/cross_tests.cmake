# Tests of a cross build (velto.exe under wine): the unit tests and the whole
# end-to-end suite, each started through the emulator.

# Every start under the emulator costs a wine start: the unit tests run as one
# binary, linked statically like velto.exe so that it finds no DLL missing.
if(WIN32)
  target_link_options(velto_unit_tests PRIVATE -static)
endif()
add_test(NAME unit_tests COMMAND velto_unit_tests)

# The command that starts velto.exe, shell-quoted for the runner.
set(velto_command "")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND velto_command "'${word}' ")
endforeach()
string(APPEND velto_command "'$<TARGET_FILE:velto>'")

# wine starts a program under its Windows path on drive Z: (the root of the
# Unix file system), and that is the name velto then sees as element 0.
get_target_property(velto_folder velto RUNTIME_OUTPUT_DIRECTORY)
if(NOT velto_folder)
  get_target_property(velto_folder velto BINARY_DIR)
endif()
set(windows_name "Z:${velto_folder}/velto${CMAKE_EXECUTABLE_SUFFIX}")
string(REPLACE "/" "\\" windows_name "${windows_name}")

add_test(NAME e2e_cases
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_cases.py"
          --velto "${velto_command}"
          --program "${windows_name}"
          --exceptions "${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows-exceptions.txt"
          "${CMAKE_CURRENT_SOURCE_DIR}/e2e/cases")
