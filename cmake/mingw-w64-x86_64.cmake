# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The -posix compilers use the POSIX thread model; the plain names use the win32 model,
# whose standard library has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_rz_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_rz_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_rz_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_rz_triple}-windres)
set(CMAKE_AR ${_rz_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_rz_triple}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_rz_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe each: the C++ runtime and winpthread linked in, so nothing has to
# be copied beside the program (and Wine finds no stray DLL of the build machine).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# A release build at -O2: at -O3 this compiler's std::string inlining raises false
# -Wrestrict alarms, and the warnings stay at zero.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
