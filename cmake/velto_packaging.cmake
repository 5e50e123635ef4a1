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
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" velto_release_heading
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT velto_release_heading)
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for the version in project()")
endif()
string(REGEX MATCH "[0-9-]+$" VELTO_RELEASE_DATE "${velto_release_heading}")
set(VELTO_RELEASE_TIME "00:00:00")

# The text of one version in CHANGELOG.md: from its heading (the whole line,
# with its leading line feed) to the next heading, stripped; empty when the
# heading is missing.
function(velto_changelog_section text heading out)
  string(FIND "${text}" "${heading}\n" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${heading}\n" heading_length)
  math(EXPR start "${start} + ${heading_length}")
  string(SUBSTRING "${text}" ${start} -1 body)
  string(FIND "${body}" "\n## " end)
  if(end GREATER -1)
    string(SUBSTRING "${body}" 0 ${end} body)
  endif()
  string(STRIP "${body}" body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# VELTO_VERSION is the version every program, page and package carries. A
# build made while CHANGELOG.md's Unreleased section lists changes is no
# release, and must not pass for one: a package of it with the release's
# version would stand in for the release, and the release's package would
# never replace it. Such a snapshot gets the release's version followed by
# "+git", its commit's time (UTC) and the commit, which Debian's order puts
# after the release and before the next one, newer commits later (SemVer
# takes the part after "+" for build metadata); its date is its commit's.
# Built from a tree without its own .git, or one that git refuses to read, it
# is "+unreleased", dated at configure time (or at SOURCE_DATE_EPOCH).
function(velto_snapshot_version)
  file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changelog)
  velto_changelog_section("${changelog}" "\n## [Unreleased]" unreleased)
  if(NOT "\n${unreleased}" MATCHES "\n- ")
    set(VELTO_VERSION "${PROJECT_VERSION}" PARENT_SCOPE)
    return()
  endif()

  find_package(Git QUIET)
  # Only a .git of its own (a folder, or a file in a linked work tree) names
  # velto's commit: a tree without one may lie inside another repository.
  if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
                            "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1
                            --date=format-local:%Y-%m-%d.%H:%M:%S --format=%cd.%H
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_VARIABLE git_error)
    if(NOT git_status EQUAL 0)
      # Most often git's refusal of a work tree that another user owns.
      message(WARNING "git cannot tell the commit of ${PROJECT_SOURCE_DIR}, so the version is "
                      "${PROJECT_VERSION}+unreleased: ${git_error}")
    endif()
  endif()
  if(GIT_FOUND AND git_status EQUAL 0
     AND commit MATCHES "^([0-9-]+)\\.([0-9:]+)\\.([0-9a-f]+)$")
    set(date "${CMAKE_MATCH_1}")
    set(time "${CMAKE_MATCH_2}")
    string(SUBSTRING "${CMAKE_MATCH_3}" 0 7 hash)
    string(REPLACE "-" "" compact_date "${date}")
    string(REPLACE ":" "" compact_time "${time}")
    set(VELTO_VERSION "${PROJECT_VERSION}+git${compact_date}.${compact_time}.${hash}" PARENT_SCOPE)
    # A new commit makes a new version: configure again when HEAD moves.
    # The branch's own file is missing once its ref is packed (git gc), and
    # a commit then writes only that file: the reflog, which every move of
    # HEAD extends, covers it. (--git-path finds a branch's ref in a linked
    # work tree too, where it lies in the main repository.)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" symbolic-ref -q HEAD
                    OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(ref IN ITEMS HEAD logs/HEAD ${branch} packed-refs)
      execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse --path-format=absolute
                              --git-path "${ref}"
                      OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(EXISTS "${file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
      endif()
    endforeach()
  else()
    string(TIMESTAMP date "%Y-%m-%d" UTC)
    string(TIMESTAMP time "%H:%M:%S" UTC)
    # A snapshot comes after its release, even where SOURCE_DATE_EPOCH is
    # older: then a second after it, so that its changelog entry is newer.
    if(date STRLESS VELTO_RELEASE_DATE)
      set(date "${VELTO_RELEASE_DATE}")
      set(time "00:00:01")
    endif()
    set(VELTO_VERSION "${PROJECT_VERSION}+unreleased" PARENT_SCOPE)
  endif()
  set(VELTO_RELEASE_DATE "${date}" PARENT_SCOPE)
  set(VELTO_RELEASE_TIME "${time}" PARENT_SCOPE)
  set(VELTO_UNRELEASED_CHANGES "${unreleased}" PARENT_SCOPE)
endfunction()
velto_snapshot_version()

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
# page's @VELTO_VERSION@, @VELTO_RELEASE_DATE@ and @VELTO_DOC_PATH@ are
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
    set(VELTO_MAN_VERSION \"${VELTO_VERSION}\")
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

# One entry of a Debian changelog, signed by the maintainer at DATE
# (YYYY-MM-DD) and TIME (HH:MM:SS, UTC). Markdown's "### Added" becomes
# "Added:", "- " items become "* " items.
function(velto_debian_changelog_entry version date time body maintainer out)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  string(REGEX REPLACE "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" "\\1;\\2;\\3" fields "${date}")
  list(GET fields 0 year)
  list(GET fields 1 month)
  list(GET fields 2 day)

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

  string(REGEX REPLACE "\n  " "\n    " body "\n${body}")
  string(REGEX REPLACE "\n- " "\n  * " body "${body}")
  string(REGEX REPLACE "\n### ([^\n]*)" "\n  \\1:" body "${body}")
  string(CONCAT entry "velto (${version}) unstable; urgency=medium\n${body}\n\n"
                      " -- ${maintainer}  ${weekday}, ${day} ${month_name} ${year} ${time} +0000\n\n")
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

# Writes CHANGELOG.md as a Debian changelog: a native package's changelog.gz
# has to be in that format, one entry per version, newest first. A snapshot
# (see VELTO_VERSION) begins with its own entry, the Unreleased changes.
function(velto_write_debian_changelog markdown output maintainer)
  file(READ "${markdown}" text)
  set(changelog "")
  if(NOT VELTO_VERSION STREQUAL PROJECT_VERSION)
    velto_debian_changelog_entry("${VELTO_VERSION}" "${VELTO_RELEASE_DATE}" "${VELTO_RELEASE_TIME}"
                                 "${VELTO_UNRELEASED_CHANGES}" "${maintainer}" changelog)
  endif()
  string(REGEX MATCHALL "\n## \\[[0-9][^]\n]*\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" headings "${text}")
  if(NOT headings)
    message(FATAL_ERROR "${markdown} names no released version")
  endif()
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n## \\[(.*)\\] - ([0-9-]+)$" "\\1;\\2" fields "${heading}")
    list(GET fields 0 version)
    list(GET fields 1 date)
    velto_changelog_section("${text}" "${heading}" body)
    velto_debian_changelog_entry("${version}" "${date}" "00:00:00" "${body}" "${maintainer}" entry)
    string(APPEND changelog "${entry}")
  endforeach()
  string(STRIP "${changelog}" changelog)
  # Rewritten only when it changes, so that an unchanged changelog is not
  # compressed again.
  file(WRITE "${output}.new" "${changelog}\n")
  configure_file("${output}.new" "${output}" COPYONLY)
endfunction()
