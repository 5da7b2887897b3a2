# The Windows build's tests, run under Wine through wine-run.sh in a prefix of this build.
# Included by tests/CMakeLists.txt before any test program is declared, so that every test
# program of the Windows build (the core tests included) runs through Wine, and its tests
# are listed when ctest starts rather than at build time: the build needs no Wine.
set(ROZURAZI_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
# The private CUPS scheduler of this build (tests/cups/), which gives the prefix its printers.
string(MD5 _rz_build_hash "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${_rz_build_hash}" 0 10 _rz_build_hash)
set(ROZURAZI_WIN_CUPS_DIR "/tmp/rozurazi-cups-${_rz_build_hash}")
set(ROZURAZI_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${ROZURAZI_WINE_RUN} @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${ROZURAZI_WINE_RUN})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The prefix, made once; without Wine this entry (and every other one here) shows as skipped.
add_test(NAME wine.prefix COMMAND sh ${ROZURAZI_WINE_RUN} --prefix)
set_tests_properties(wine.prefix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 FIXTURES_SETUP wine_prefix)

# The Win32 platform pieces: guard, profile, embedded files and version, shell link.
add_executable(win_platform_tests ${CMAKE_CURRENT_LIST_DIR}/../win_platform_test.cpp)
target_link_libraries(win_platform_tests PRIVATE rozurazi_platform rozurazi_test_support GTest::gtest version)
target_compile_definitions(win_platform_tests PRIVATE
  ROZURAZI_RESOURCES="Z:${CMAKE_SOURCE_DIR}/resources"
  ROZURAZI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR})
gtest_discover_tests(win_platform_tests TEST_PREFIX "windows." TEST_FILTER "-*Shortcut*" DISCOVERY_TIMEOUT 120
  PROPERTIES FIXTURES_REQUIRED wine_prefix SKIP_REGULAR_EXPRESSION "${ROZURAZI_GTEST_SKIPPED}" TIMEOUT 120
             LABELS windows)
# The shortcut tests point the prefix's one Desktop folder value elsewhere: one at a time.
gtest_discover_tests(win_platform_tests TEST_PREFIX "windows." TEST_FILTER "*Shortcut*" DISCOVERY_TIMEOUT 120
  PROPERTIES FIXTURES_REQUIRED wine_prefix SKIP_REGULAR_EXPRESSION "${ROZURAZI_GTEST_SKIPPED}" TIMEOUT 120
             RESOURCE_LOCK wine_desktop_folder LABELS windows)

# rozurazi-tool for Windows against the Linux build of the same sources, byte for byte. The
# Linux tool comes from a native build of this tree (scripts/test builds that first).
set(ROZURAZI_HOST_TOOL "${PROJECT_SOURCE_DIR}/build/tools/rozurazi-tool" CACHE FILEPATH
    "rozurazi-tool of a native (Linux) build, the reference of the Windows tool's outputs")
add_test(NAME windows.tool_matches_linux
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tool-check.sh ${ROZURAZI_HOST_TOOL} $<TARGET_FILE:rozurazi-tool>
                 ${ROZURAZI_WINE_RUN})
set_tests_properties(windows.tool_matches_linux PROPERTIES
  FIXTURES_REQUIRED wine_prefix SKIP_RETURN_CODE 77 TIMEOUT 300)

# spool through winspool: Wine hands its printers to CUPS, so the private scheduler of the
# tests (tests/cups/) gives the prefix its raw queues, and the capture backend gets the bytes.
set(_rz_cups_fixture ${CMAKE_CURRENT_LIST_DIR}/../cups/cupsd-fixture.sh)
add_test(NAME windows.cupsd.start COMMAND sh ${_rz_cups_fixture} start ${ROZURAZI_WIN_CUPS_DIR})
add_test(NAME windows.cupsd.stop COMMAND sh ${_rz_cups_fixture} stop ${ROZURAZI_WIN_CUPS_DIR})
set_tests_properties(windows.cupsd.start PROPERTIES FIXTURES_SETUP windows_cupsd SKIP_RETURN_CODE 77 TIMEOUT 60)
set_tests_properties(windows.cupsd.stop PROPERTIES FIXTURES_CLEANUP windows_cupsd SKIP_RETURN_CODE 77 TIMEOUT 60)
add_test(NAME windows.spool_through_winspool
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/spool-check.sh $<TARGET_FILE:rozurazi-tool> ${ROZURAZI_WINE_RUN})
set_tests_properties(windows.spool_through_winspool PROPERTIES
  FIXTURES_REQUIRED "wine_prefix;windows_cupsd"
  RESOURCE_LOCK windows_cupsd_queues
  SKIP_RETURN_CODE 77
  TIMEOUT 180
  ENVIRONMENT "CUPS_SERVER=${ROZURAZI_WIN_CUPS_DIR}/cups.sock")
