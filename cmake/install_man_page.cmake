# Install-time half of velto_install_man_page (velto_packaging.cmake): fills
# in the page for the prefix being installed to and installs it gzipped.
# Set by the caller: VELTO_MAN_SOURCE, VELTO_MAN_WORK_DIR, VELTO_MAN_DIR,
# VELTO_MAN_DOC_DIR, VELTO_MAN_VERSION, VELTO_MAN_RELEASE_DATE, VELTO_MAN_GZIP.

if(IS_ABSOLUTE "${VELTO_MAN_DOC_DIR}")
  set(VELTO_DOC_PATH "${VELTO_MAN_DOC_DIR}")
else()
  set(VELTO_DOC_PATH "${CMAKE_INSTALL_PREFIX}/${VELTO_MAN_DOC_DIR}")
endif()
set(VELTO_VERSION "${VELTO_MAN_VERSION}")
set(VELTO_RELEASE_DATE "${VELTO_MAN_RELEASE_DATE}")

# A folder of its own for each destination: CPack and cmake --install may
# run at once from the same build (the package tests do).
string(MD5 velto_man_destination_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
get_filename_component(velto_man_name "${VELTO_MAN_SOURCE}" NAME)
set(velto_man_page "${VELTO_MAN_WORK_DIR}/${velto_man_destination_key}/${velto_man_name}")
configure_file("${VELTO_MAN_SOURCE}" "${velto_man_page}" @ONLY)
# -n leaves the name and time stamp out, so that the same page gives the
# same bytes in every build.
execute_process(COMMAND "${VELTO_MAN_GZIP}" -9 -n -f "${velto_man_page}" COMMAND_ERROR_IS_FATAL ANY)

if(IS_ABSOLUTE "${VELTO_MAN_DIR}")
  set(velto_man_destination "${VELTO_MAN_DIR}")
else()
  set(velto_man_destination "${CMAKE_INSTALL_PREFIX}/${VELTO_MAN_DIR}")
endif()
file(INSTALL DESTINATION "${velto_man_destination}" TYPE FILE FILES "${velto_man_page}.gz")
# Nothing stays behind: an install run as root must leave no folder in the
# build tree that its owner cannot remove.
file(REMOVE_RECURSE "${VELTO_MAN_WORK_DIR}/${velto_man_destination_key}")
