# The Windows build's tests, run under Wine through wine-run.sh in a prefix of this build.
# Included by tests/CMakeLists.txt before any test program is declared, so that every test
# program of the Windows build (the core tests included) runs through Wine, and its tests
# are listed when ctest starts rather than at build time: the build needs no Wine.
set(ROZURAZI_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
set(ROZURAZI_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${ROZURAZI_WINE_RUN} @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${ROZURAZI_WINE_RUN})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The prefix, made once; without Wine this entry (and every other one here) shows as skipped.
add_test(NAME wine.prefix COMMAND sh ${ROZURAZI_WINE_RUN} --prefix)
set_tests_properties(wine.prefix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 FIXTURES_SETUP wine_prefix)

# The Win32 platform pieces: guard, profile, embedded files and version, shell link.
add_executable(win_platform_tests ${CMAKE_CURRENT_LIST_DIR}/../win_platform_test.cpp)
target_link_libraries(win_platform_tests PRIVATE rozurazi_platform GTest::gtest version ole32 uuid shell32)
target_sources(win_platform_tests PRIVATE $<TARGET_OBJECTS:rozurazi_win_resources>)
target_compile_definitions(win_platform_tests PRIVATE
  ROZURAZI_RESOURCES="Z:${CMAKE_SOURCE_DIR}/resources"
  ROZURAZI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR})
gtest_discover_tests(win_platform_tests TEST_PREFIX "windows." DISCOVERY_TIMEOUT 120
  PROPERTIES FIXTURES_REQUIRED wine_prefix SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
