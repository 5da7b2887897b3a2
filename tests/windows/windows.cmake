# The Windows build's tests, run under Wine through wine-run.sh in a prefix of this build.
# Included by tests/CMakeLists.txt before any test program is declared; the build needs no
# Wine, only the tests do.
set(ROZURAZI_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
# The private CUPS scheduler of this build (tests/cups/), which gives the prefix its printers.
string(MD5 _rz_build_hash "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${_rz_build_hash}" 0 10 _rz_build_hash)
set(ROZURAZI_WIN_CUPS_DIR "/tmp/rozurazi-cups-${_rz_build_hash}")
set(ROZURAZI_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${ROZURAZI_WINE_RUN} @ONLY)

# Qt's offscreen platform on Windows finds its fonts in one folder (QT_QPA_FONTDIR), not
# through the system: the window tests get the faces the Linux build's tests see, linked
# into one folder of this build.
set(ROZURAZI_WINE_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB _rz_fonts /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation/*.ttf
     /usr/share/fonts/truetype/freefont/*.ttf)
file(MAKE_DIRECTORY ${ROZURAZI_WINE_FONTS})
foreach(_rz_font IN LISTS _rz_fonts)
  get_filename_component(_rz_name ${_rz_font} NAME)
  file(CREATE_LINK ${_rz_font} ${ROZURAZI_WINE_FONTS}/${_rz_name} SYMBOLIC)
endforeach()

# The prefix, made once; without Wine this entry (and every other one here) shows as skipped.
add_test(NAME wine.prefix COMMAND sh ${ROZURAZI_WINE_RUN} --prefix)
set_tests_properties(wine.prefix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 FIXTURES_SETUP wine_prefix)

# rozurazi_wine_test(NAME TARGET [--qtest] [ARGUMENT...]): one ctest entry that starts the
# test program once under Wine and runs all its cases (a Wine start costs most of a second);
# --qtest for a QtTest program. The entry shows as skipped only when every case skipped.
function(rozurazi_wine_test name target)
  set(_rz_args ${ARGN})
  set(_rz_kind "")
  if(_rz_args MATCHES "^--qtest")
    list(POP_FRONT _rz_args _rz_kind)
  endif()
  add_test(NAME windows.${name}
           COMMAND sh ${ROZURAZI_WINE_RUN} --test ${_rz_kind} $<TARGET_FILE:${target}> ${_rz_args})
  set_tests_properties(windows.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()

# The Win32 platform pieces: guard, profile, embedded files and version, shell link. The
# shortcut tests point the prefix's one Desktop folder value elsewhere, and the window tests
# make the shortcut there: one at a time.
add_executable(win_platform_tests ${CMAKE_CURRENT_LIST_DIR}/../win_platform_test.cpp)
target_link_libraries(win_platform_tests PRIVATE rozurazi_platform rozurazi_test_support GTest::gtest version)
rozurazi_windows_program(win_platform_tests win_platform_tests.exe "Rozurazi's Win32 platform tests")
target_compile_definitions(win_platform_tests PRIVATE
  ROZURAZI_RESOURCES="Z:${CMAKE_SOURCE_DIR}/resources"
  ROZURAZI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR})
rozurazi_wine_test(win_platform_tests win_platform_tests)
set_tests_properties(windows.win_platform_tests PROPERTIES RESOURCE_LOCK wine_desktop_folder)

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

# Without a Qt for Windows (scripts/qt-windows builds one) the window tests and the program's
# end-to-end tests cannot be built: one entry says so.
if(NOT ROZURAZI_GUI)
  add_test(NAME windows.desktop_program
           COMMAND sh -c "echo 'SKIP: no Qt for Windows, so no desktop program (scripts/qt-windows builds it)'; exit 77")
  set_tests_properties(windows.desktop_program PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The manifest and the version resource of the program files (the tool's always, the
# program's with a Qt for Windows), and signing them and the installer with a throwaway
# certificate as a release build signs them with its own (ROZURAZI_SIGN_PKCS12).
set(_rz_signed $<TARGET_FILE:rozurazi-tool>)
if(ROZURAZI_GUI)
  list(APPEND _rz_signed $<TARGET_FILE:Rozurazi>)
endif()
add_test(NAME windows.program_resources
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/resources-check.sh ${ROZURAZI_BUILD_TEXT_SOURCE} ${_rz_signed})
if(ROZURAZI_INSTALLER)
  list(APPEND _rz_signed ${ROZURAZI_INSTALLER})
endif()
add_test(NAME windows.signing
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sign-check.sh ${PROJECT_SOURCE_DIR}/packaging/windows/sign.sh ${_rz_signed})
set_tests_properties(windows.program_resources windows.signing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The installer and the installed program, in a fresh prefix on a private display; its
# PRINT into the private scheduler's queues.
if(ROZURAZI_GUI AND ROZURAZI_INSTALLER)
  add_test(NAME windows.installed_program
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/program-check.sh ${ROZURAZI_INSTALLER} ${ROZURAZI_NSIS_SCRIPT}
                   $<TARGET_FILE:Rozurazi> ${PROJECT_VERSION} ${ROZURAZI_HOST_TOOL} ${ROZURAZI_WINE_RUN})
  set_tests_properties(windows.installed_program PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    FIXTURES_REQUIRED windows_cupsd
    RESOURCE_LOCK windows_cupsd_queues
    ENVIRONMENT "ROZURAZI_SHOT_DIR=${CMAKE_BINARY_DIR};CUPS_SERVER=${ROZURAZI_WIN_CUPS_DIR}/cups.sock")
endif()
