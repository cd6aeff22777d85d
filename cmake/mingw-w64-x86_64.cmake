# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(kestrova_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kestrova_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kestrova_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kestrova_mingw}-windres)
set(CMAKE_ASM_COMPILER ${kestrova_mingw}-gcc-posix)
# Only the cross prefix and the cross-built libraries: never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${kestrova_mingw} ${KESTROVA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests and tools run under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
