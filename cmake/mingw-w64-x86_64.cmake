# Cross-compiles the Windows host on Linux with Debian's mingw-w64 (x86_64, posix thread model).
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NODARA_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix variants: std::thread and std::mutex work without the win32 model's gaps.
set(CMAKE_C_COMPILER ${NODARA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NODARA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NODARA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NODARA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads linked in, so Nodara.exe and the DLLs built here need
# no mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
