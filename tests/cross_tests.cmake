# Tests of a cross build (velto.exe under wine): the unit tests and the whole
# end-to-end suite, each started through the emulator.

# Every start under the emulator costs a wine start: the unit tests run as one
# binary, linked statically like velto.exe so that it finds no DLL missing.
if(WIN32)
  target_link_options(velto_unit_tests PRIVATE -static)
endif()
add_test(NAME unit_tests COMMAND velto_unit_tests)

# The shell-quoted command that starts `program` through the emulator, for
# the runner's --velto.
function(velto_emulated_command out program)
  set(command "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND command "'${word}' ")
  endforeach()
  set(${out} "${command}'${program}'" PARENT_SCOPE)
endfunction()

# wine starts a program under its Windows path on drive Z: (the root of the
# Unix file system), and that is the name velto then sees as element 0.
function(velto_windows_name out path)
  string(REPLACE "/" "\\" name "Z:${path}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The whole suite and the examples; the interpreter by its path, because as an imported target
# it would be started through the emulator too.
get_target_property(velto_folder velto RUNTIME_OUTPUT_DIRECTORY)
if(NOT velto_folder)
  get_target_property(velto_folder velto BINARY_DIR)
endif()
set(velto_exe "${velto_folder}/velto${CMAKE_EXECUTABLE_SUFFIX}")
velto_emulated_command(velto_command "${velto_exe}")
velto_windows_name(velto_name "${velto_exe}")
add_test(NAME e2e_cases
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_cases.py"
          --velto "${velto_command}" --program "${velto_name}" --emulated
          --exceptions "${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows-exceptions.txt"
          "${CMAKE_CURRENT_SOURCE_DIR}/e2e/cases")
add_test(NAME e2e_examples
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_cases.py"
          --velto "${velto_command}" --program "${velto_name}" --emulated "${PROJECT_SOURCE_DIR}/examples")

# velto-check.exe: its exact cases, and a short differential run against
# velto.exe (each line of it starts velto.exe once, and a start under wine is
# slow: the full count runs on the native builds).
set(checker_exe "${velto_folder}/velto-check${CMAKE_EXECUTABLE_SUFFIX}")
velto_emulated_command(checker_command "${checker_exe}")
add_test(NAME e2e_checker_cases
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/checker_cases.py"
          --checker "${checker_command}" --version "${VELTO_VERSION}" --windows)
add_test(NAME e2e_checker_differential
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/checker_differential.py"
          --velto "${velto_command}" --checker "${checker_command}" --count 25 --emulated)
set_tests_properties(e2e_checker_differential PROPERTIES TIMEOUT 600)

# The command-line cases again with the binary under a path with spaces: wine
# quotes it on the command line, and the usage line must show it unquoted.
set(spaced_folder "${CMAKE_CURRENT_BINARY_DIR}/program path with spaces")
set(spaced_exe "${spaced_folder}/velto${CMAKE_EXECUTABLE_SUFFIX}")
add_custom_command(OUTPUT "${spaced_exe}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${spaced_folder}"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:velto>" "${spaced_exe}"
  DEPENDS velto
  COMMENT "Copying velto.exe to a path with spaces")
add_custom_target(velto_under_spaced_path ALL DEPENDS "${spaced_exe}")
velto_emulated_command(spaced_command "${spaced_exe}")
velto_windows_name(spaced_name "${spaced_exe}")
add_test(NAME e2e_program_path_with_spaces
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_cases.py"
          --velto "${spaced_command}" --program "${spaced_name}" --emulated
          --exceptions "${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows-exceptions.txt"
          --only command_line "${CMAKE_CURRENT_SOURCE_DIR}/e2e/cases")

# wine's first program of a session brings up the prefix's server and wine's
# own services, which inherit that program's standard streams and live until
# the server ends: whoever waits for the end of that program's output waits
# for them too (run_cases.py reads files for that reason). So the fixture
# starts the server and the services first, on /dev/null, which also creates
# the prefix on a first run. The server ends by itself 30 seconds after the
# last program has gone; its status 2 means that it runs already.
if(VELTO_WINESERVER AND VELTO_WINE64)
  add_test(NAME wine_session
    COMMAND env ${VELTO_WINE_ENVIRONMENT} sh -c
            "exec </dev/null >/dev/null 2>&1; mkdir -p \"$WINEPREFIX\" && { \"$0\" -p30 || [ $? -eq 2 ]; } && \"$1\" wineboot"
            "${VELTO_WINESERVER}" "${VELTO_WINE64}")
  set_tests_properties(wine_session PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(unit_tests e2e_cases e2e_examples e2e_program_path_with_spaces e2e_checker_cases
                       e2e_checker_differential
                       PROPERTIES FIXTURES_REQUIRED wine)

  # velto.exe in a real console: wine started in a pseudo-terminal gives its
  # programs one, with code pages and Ctrl-C. console_host.exe sets the pages,
  # runs velto.exe in that console and reports how it ended.
  enable_language(C)
  add_executable(console_host windows/console_host.c)
  target_compile_options(console_host PRIVATE -municode)
  target_link_options(console_host PRIVATE -municode -static)
  target_link_libraries(console_host PRIVATE velto_warnings)
  set(wine_command "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND wine_command "'${word}' ")
  endforeach()
  add_test(NAME console_tests
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/console_tests.py"
            --wine "${wine_command}" --host "$<TARGET_FILE:console_host>" --velto "${velto_exe}")
  set_tests_properties(console_tests PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
endif()

# The Windows zip: velto.exe and velto-check.exe that run alone, their
# documents for Windows users, the manual and the examples.
if(WIN32)
  add_test(NAME package_zip
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/package/check_zip.py"
            "${PROJECT_BINARY_DIR}" "${VELTO_VERSION}")

  # velto.exe carries a version resource, which Explorer shows.
  add_test(NAME version_resource COMMAND "${CMAKE_OBJDUMP}" -h "$<TARGET_FILE:velto>")
  set_tests_properties(version_resource PROPERTIES PASS_REGULAR_EXPRESSION "[ \t]\\.rsrc[ \t]")
endif()
