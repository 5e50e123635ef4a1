# Read by cpack before each package it makes (CPACK_PROJECT_CONFIG_FILE).
# A Debian package takes its Depends from dpkg-shlibdeps, run on what the
# file program says is a program. Without either, CPack makes a package that
# depends on nothing (or fails late with little to go on): refuse at once.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool IN ITEMS dpkg-shlibdeps file)
    find_program(velto_cpack_tool_${tool} ${tool})
    if(NOT velto_cpack_tool_${tool})
      message(FATAL_ERROR "The Debian package needs ${tool} to find its dependencies: "
                          "apt-get install dpkg-dev file")
    endif()
  endforeach()
endif()
