# Cross-build for the host's platform: 32-bit Windows, with Debian's
# mingw-w64 i686 compiler. Binaries run here under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The posix thread model: GoogleTest needs std::mutex, which the win32 model
# of GCC 12 lacks. Nothing here starts a thread.
set(TROVEK_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TROVEK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TROVEK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TROVEK_MINGW_PREFIX}-windres)

# Doubles evaluated as doubles, as on x86-64: x87's 80-bit intermediates would
# make truncations such as 600 * (1/6) land on 99 instead of 100.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${TROVEK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host loads trovek.dll into its own process: no compiler runtime DLLs to
# ship beside it, so the GCC, C++ and thread runtimes are linked in statically
# and each binary imports only Windows' own DLLs and ours.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Test programs (and test discovery) run through wine where it exists.
find_program(TROVEK_WINE wine)
if(TROVEK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TROVEK_WINE})
endif()
