# Initial cache of the fuzzing build (cmake -C fuzz/fuzz-build.cmake): clang with libFuzzer,
# AddressSanitizer and UBSan over the whole core, and only what the harnesses need.
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g" CACHE STRING "")
set(CMAKE_CXX_FLAGS
    "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(ROZURAZI_FUZZ ON CACHE BOOL "")
set(ROZURAZI_GUI OFF CACHE BOOL "")
set(ROZURAZI_BENCH OFF CACHE BOOL "")
set(ROZURAZI_SANITIZED_TESTS OFF CACHE BOOL "")
set(BUILD_TESTING OFF CACHE BOOL "")
