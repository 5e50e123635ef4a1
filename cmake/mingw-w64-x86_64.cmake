# Cross build of velto.exe for 64-bit Windows with Debian's mingw-w64 (POSIX
# thread model), tested under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run the .exe files under wine, in a prefix of the build's own so that
# the build touches nothing outside its folder. The UTF-8 locale makes wine
# read the command line and file names as UTF-8; the overrides keep the first
# start from offering to install Mono and Gecko.
find_program(VELTO_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTO_WINE64 wine64)
find_program(VELTO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELTO_WINESERVER NAMES wineserver64 wineserver)
set(VELTO_WINE_ENVIRONMENT
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8)
if(VELTO_WINE64 AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${VELTO_WINE_ENVIRONMENT} ${VELTO_WINE64})
endif()
