# Cross-compiling the Windows DLL with a MinGW-w64 toolchain. The toolchain
# file of each architecture sets MORVEX_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR,
# MORVEX_WINDOWS_ARCH (x86 or x64, the package's folder names) and
# MORVEX_WINE_LOADER, then includes this file.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MORVEX_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MORVEX_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${MORVEX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test programs run under wine: the loader of the architecture
# (MORVEX_WINE_LOADER: wine for 32-bit programs, wine64 for 64-bit ones,
# which Debian keeps in /usr/lib/wine).
find_program(MORVEX_WINE NAMES ${MORVEX_WINE_LOADER} PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVEX_WINE})
