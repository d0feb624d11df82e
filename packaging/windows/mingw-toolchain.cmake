# CMake toolchain for cross-building Kelvora and its libraries for 64-bit Windows with Debian's MinGW-w64.
# The -posix compilers: the default win32 thread model has no std::mutex/std::thread, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELVORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVORA_MINGW_TRIPLET}-windres)

# KELVORA_MINGW_PREFIX: where packaging/windows/libraries.sh installed the static SDL2 family.
if(NOT KELVORA_MINGW_PREFIX AND DEFINED ENV{KELVORA_MINGW_PREFIX})
  set(KELVORA_MINGW_PREFIX $ENV{KELVORA_MINGW_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVORA_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${KELVORA_MINGW_TRIPLET} ${KELVORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: no libgcc, libstdc++ or winpthread DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# pkg-config sees only the cross-built libraries, never the build machine's.
if(KELVORA_MINGW_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${KELVORA_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
