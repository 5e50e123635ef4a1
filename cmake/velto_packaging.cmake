# What every installed program of velto carries besides its code: the
# version, the release date and the copyright line, all read from the one
# place each lives in (project(VERSION), CHANGELOG.md, LICENSE), and the
# functions that install a program and its man page with them.
#
#   velto_install_program(TARGET DESCRIPTION)  version resource on Windows,
#                                              install rule, no .comment
#   velto_install_man_page(SOURCE)             version, date and manual path
#                                              filled in; installed gzipped
#   velto_write_debian_copyright(LICENCE OUT)  the licence in Debian's form
#   velto_write_debian_changelog(MD OUT WHO)   CHANGELOG.md in Debian's form

include(GNUInstallDirs)

# The release date of this version is the date of its CHANGELOG heading, so
# that raising the version without a changelog entry stops the build.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" velto_release_heading
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT velto_release_heading)
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for the version in project()")
endif()
string(REGEX MATCH "[0-9-]+$" VELTO_RELEASE_DATE "${velto_release_heading}")

file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" VELTO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT VELTO_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()

if(WIN32)
  # The Windows zip is a flat folder: the programs beside their documents.
  set(VELTO_BIN_DIR .)
  set(VELTO_DOC_DIR .)
  enable_language(RC)
else()
  set(VELTO_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(VELTO_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
  find_program(GZIP_PROGRAM gzip REQUIRED)
endif()

# Installs one program. On Windows the .exe gets a version resource (file and
# product version, description, licence), which Explorer's Details tab shows.
# Elsewhere the installed copy loses its .comment section (the compilers'
# version strings), which a distribution's strip removes as well.
function(velto_install_program target description)
  if(WIN32)
    set(VELTO_RC_NAME "${target}")
    set(VELTO_RC_DESCRIPTION "${description}")
    set(resource "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/version.rc.in" "${resource}" @ONLY)
    target_sources(${target} PRIVATE "${resource}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${VELTO_BIN_DIR})
  if(NOT WIN32 AND CMAKE_OBJCOPY)
    install(CODE "
      set(velto_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELTO_BIN_DIR}/$<TARGET_FILE_NAME:${target}>\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${velto_installed}\"
                      COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endfunction()

# Installs one man page (docs/NAME.SECTION) gzipped into its section. The
# page's @PROJECT_VERSION@, @VELTO_RELEASE_DATE@ and @VELTO_DOC_PATH@ are
# filled in; the last is the documentation folder under the prefix that the
# page is installed to, which is known only at install time (cmake --install
# --prefix, CPack), so the installed page is configured then. A copy for
# this build's prefix is made at configure time for the render test and for
# `man -l`. Nothing is installed on Windows, which has no man.
function(velto_install_man_page source)
  if(WIN32)
    return()
  endif()
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
  get_filename_component(name "${source}" NAME)
  string(REGEX MATCH "[1-9]$" section "${name}")
  if(NOT section)
    message(FATAL_ERROR "${name}: a man page's name ends in its section number")
  endif()

  set(VELTO_DOC_PATH "${CMAKE_INSTALL_FULL_DOCDIR}")
  configure_file("${source}" "${PROJECT_BINARY_DIR}/man/${name}" @ONLY)
  set_property(GLOBAL APPEND PROPERTY VELTO_MAN_PAGES "${PROJECT_BINARY_DIR}/man/${name}")

  # Made now, by the build's owner: an install run as root then makes only
  # its own folder inside, and removes it.
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/man/installed")
  install(CODE "
    set(VELTO_MAN_SOURCE \"${source}\")
    set(VELTO_MAN_WORK_DIR \"${PROJECT_BINARY_DIR}/man/installed\")
    set(VELTO_MAN_DIR \"${CMAKE_INSTALL_MANDIR}/man${section}\")
    set(VELTO_MAN_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
    set(VELTO_MAN_VERSION \"${PROJECT_VERSION}\")
    set(VELTO_MAN_RELEASE_DATE \"${VELTO_RELEASE_DATE}\")
    set(VELTO_MAN_GZIP \"${GZIP_PROGRAM}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_man_page.cmake\")")
endfunction()

# Writes the licence as a machine-readable Debian copyright file: the whole
# licence text is the body of its one License paragraph ("Expat" is Debian's
# name for the MIT licence), lines indented, blank lines as " .".
function(velto_write_debian_copyright licence_file output)
  file(READ "${licence_file}" licence)
  string(STRIP "${licence}" licence)
  string(REPLACE "\n" "\n " licence "${licence}")
  string(REPLACE "\n \n" "\n .\n" licence "${licence}")
  string(REPLACE "\n \n" "\n .\n" licence "${licence}")
  string(REGEX REPLACE "^Copyright \\([cC]\\) " "" holders "${VELTO_COPYRIGHT}")
  file(WRITE "${output}.new"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: velto\n\n"
       "Files: *\n"
       "Copyright: ${holders}\n"
       "License: Expat\n ${licence}\n")
  configure_file("${output}.new" "${output}" COPYONLY)
endfunction()

# Writes CHANGELOG.md's released versions as a Debian changelog: a native
# package's changelog.gz has to be in that format, one entry per version,
# newest first, each signed by the maintainer with the version's date.
# Markdown's "### Added" becomes "Added:", "- " items become "* " items.
function(velto_write_debian_changelog markdown output maintainer)
  file(READ "${markdown}" text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${markdown}")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(changelog "")
  string(REGEX MATCHALL "\n## \\[[0-9][^]\n]*\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" headings "${text}")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n## \\[(.*)\\] - ([0-9]+)-0*([0-9]+)-0*([0-9]+)$" "\\1;\\2;\\3;\\4" fields "${heading}")
    list(GET fields 0 version)
    list(GET fields 1 year)
    list(GET fields 2 month)
    list(GET fields 3 day)

    # Days since 1970-01-01 (a Thursday) by the civil-calendar formula, for
    # the day of the week that the signature line names.
    set(y ${year})
    if(month LESS_EQUAL 2)
      math(EXPR y "${y} - 1")
      math(EXPR shifted_month "${month} + 9")
    else()
      math(EXPR shifted_month "${month} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR year_of_era "${y} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
    math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year} - 719468")
    math(EXPR weekday_index "(${days} + 4) % 7")
    math(EXPR month_index "${month} - 1")
    list(GET weekdays ${weekday_index} weekday)
    list(GET months ${month_index} month_name)
    if(day LESS 10)
      set(day "0${day}")
    endif()

    # The version's text runs from its heading to the next heading.
    string(FIND "${text}" "${heading}\n" start)
    string(LENGTH "${heading}\n" heading_length)
    math(EXPR start "${start} + ${heading_length}")
    string(SUBSTRING "${text}" ${start} -1 body)
    string(FIND "${body}" "\n## " end)
    if(end GREATER -1)
      string(SUBSTRING "${body}" 0 ${end} body)
    endif()
    string(STRIP "${body}" body)
    string(REGEX REPLACE "\n  " "\n    " body "\n${body}")
    string(REGEX REPLACE "\n- " "\n  * " body "${body}")
    string(REGEX REPLACE "\n### ([^\n]*)" "\n  \\1:" body "${body}")

    string(APPEND changelog "velto (${version}) unstable; urgency=medium\n${body}\n\n"
                            " -- ${maintainer}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
  endforeach()
  if(changelog STREQUAL "")
    message(FATAL_ERROR "${markdown} names no released version")
  endif()
  string(STRIP "${changelog}" changelog)
  # Rewritten only when it changes, so that an unchanged changelog is not
  # compressed again.
  file(WRITE "${output}.new" "${changelog}\n")
  configure_file("${output}.new" "${output}" COPYONLY)
endfunction()
