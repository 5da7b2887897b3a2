# The desktop program: QtTest executables on the offscreen platform, whose one screen on
# Linux is a 1920 x 1080 display at 96 dpi (the platform's own default is smaller than the
# window).
set(_rz_offscreen "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/offscreen-1920x1080.json")
set(_rz_app_tests app_main_form_test app_print_test app_dialogs_test app_print_run_test)
if(NOT WIN32)
  list(APPEND _rz_app_tests app_platform_test app_process_test app_window_test)
endif()
foreach(_rz_test ${_rz_app_tests})
  add_executable(${_rz_test} ${CMAKE_CURRENT_LIST_DIR}/${_rz_test}.cpp)
  target_include_directories(${_rz_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${_rz_test} PRIVATE rozurazi_viewer rozurazi_test_support Qt6::Test)
  set_target_properties(${_rz_test} PROPERTIES AUTOMOC ON)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # A static Qt imports only the Windows platform plugin by default.
    qt_import_plugins(${_rz_test} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    target_compile_definitions(${_rz_test} PRIVATE ROZURAZI_TEST_FONTS="Z:${ROZURAZI_WINE_FONTS}")
    rozurazi_wine_test(${_rz_test} ${_rz_test} --qtest)
    # The window makes its desktop shortcut where the prefix's Desktop folder value points.
    set_tests_properties(windows.${_rz_test} PROPERTIES RESOURCE_LOCK wine_desktop_folder)
  else()
    add_test(NAME ${_rz_test} COMMAND ${_rz_test})
    set_tests_properties(${_rz_test} PROPERTIES ENVIRONMENT "${_rz_offscreen}" TIMEOUT 120)
    rozurazi_label(gui ${_rz_test})
  endif()
endforeach()
if(NOT WIN32)
  target_compile_definitions(app_window_test PRIVATE ROZURAZI_USER_GUIDE="${PROJECT_SOURCE_DIR}/docs/USER-GUIDE.md")
  target_compile_definitions(app_process_test PRIVATE ROZURAZI_PROGRAM="$<TARGET_FILE:Rozurazi>"
                             ROZURAZI_TOOL="$<TARGET_FILE:rozurazi-tool>")
  add_dependencies(app_process_test Rozurazi rozurazi-tool)
  # The program on a private X server that is killed under it: a test of its own, reported
  # skipped where Xvfb is missing.
  add_executable(app_display_test ${CMAKE_CURRENT_LIST_DIR}/app_display_test.cpp)
  target_include_directories(app_display_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(app_display_test PRIVATE rozurazi_viewer rozurazi_test_support Qt6::Test)
  set_target_properties(app_display_test PROPERTIES AUTOMOC ON)
  target_compile_definitions(app_display_test PRIVATE ROZURAZI_PROGRAM="$<TARGET_FILE:Rozurazi>")
  add_dependencies(app_display_test Rozurazi)
  add_test(NAME app_display_test COMMAND app_display_test)
  set_tests_properties(app_display_test PROPERTIES ENVIRONMENT "${_rz_offscreen}" SKIP_REGULAR_EXPRESSION "SKIP   : "
                       TIMEOUT 120)
  rozurazi_label(gui app_display_test)
  # The same screen at 200 %: 960 x 540 of the window's pixels, less than the window needs.
  add_test(NAME app_window_test_200_percent COMMAND app_window_test)
  set_tests_properties(app_window_test_200_percent PROPERTIES ENVIRONMENT "${_rz_offscreen};QT_SCALE_FACTOR=2"
                       TIMEOUT 120)
  rozurazi_label(gui app_window_test_200_percent)
  # Placement and fitting with real window frames: a virtual display with a window manager.
  add_test(NAME app_window_test_under_wm
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wm/run_under_wm.sh $<TARGET_FILE:app_window_test>
            dialogsOpenAtTheSamePlace wholeWindowOnTheScreen tabWalkReachesEveryControl)
  set_tests_properties(app_window_test_under_wm PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  rozurazi_label(gui app_window_test_under_wm)
  # The program as a user starts it: laid out by scripts/install, started from its Exec/ on a
  # display of its own; and scripts/run itself, which builds nothing in this build folder.
  set(_rz_program_check ${CMAKE_CURRENT_LIST_DIR}/run/program-check.sh)
  add_test(NAME app_installed_start COMMAND sh ${_rz_program_check} install ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  add_test(NAME run.scripts_run COMMAND sh ${_rz_program_check} run ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  add_test(NAME run.scripts_run_under_xvfb_run
           COMMAND sh ${_rz_program_check} xvfb-run ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set_tests_properties(app_installed_start run.scripts_run run.scripts_run_under_xvfb_run PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 300)
  # scripts/run writes the demo profile in the build folder: one run at a time.
  set_tests_properties(run.scripts_run run.scripts_run_under_xvfb_run PROPERTIES RESOURCE_LOCK demo_profile)
  rozurazi_label(gui app_installed_start)
  rozurazi_label(run run.scripts_run run.scripts_run_under_xvfb_run)
  # The window's fit in the style a Windows machine draws with (its menu bar is taller than
  # its size hint), at 96 and at 144 dpi (150 %).
  foreach(_rz_scale 1 1.5)
    string(REPLACE "." "_" _rz_scale_name "${_rz_scale}")
    add_test(NAME app_window_test_under_wm_windows_style_${_rz_scale_name}
      COMMAND env QT_SCALE_FACTOR=${_rz_scale} ${CMAKE_CURRENT_LIST_DIR}/wm/run_under_wm.sh
              $<TARGET_FILE:app_window_test> wholeWindowOnTheScreen findHitStandsOut -style Windows)
    set_tests_properties(app_window_test_under_wm_windows_style_${_rz_scale_name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 120)
    rozurazi_label(gui app_window_test_under_wm_windows_style_${_rz_scale_name})
  endforeach()
endif()

# PRINT from the window into the private CUPS scheduler's queues (platform_print.cmake
# starts it; on Windows, through the Windows spooler, which Wine hands to that scheduler).
add_executable(app_print_cups_test ${CMAKE_CURRENT_LIST_DIR}/app_print_cups_test.cpp)
target_include_directories(app_print_cups_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(app_print_cups_test PRIVATE rozurazi_viewer rozurazi_test_support Qt6::Test)
set_target_properties(app_print_cups_test PROPERTIES AUTOMOC ON)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  qt_import_plugins(app_print_cups_test INCLUDE Qt6::QOffscreenIntegrationPlugin)
  target_compile_definitions(app_print_cups_test PRIVATE ROZURAZI_TEST_FONTS="Z:${ROZURAZI_WINE_FONTS}")
  rozurazi_wine_test(app_print_cups_test app_print_cups_test --qtest)
  # The WIN-mode job it sends is kept for the check that renders it and reads it back.
  set(_rz_win_job ${CMAKE_BINARY_DIR}/win-print-job.ps)
  set_tests_properties(windows.app_print_cups_test PROPERTIES
    FIXTURES_REQUIRED "wine_prefix;windows_cupsd"
    FIXTURES_SETUP windows_win_print_job
    RESOURCE_LOCK "windows_cupsd_queues;wine_desktop_folder"
    ENVIRONMENT "ROZURAZI_WIN_JOB=${_rz_win_job}")
  add_test(NAME windows.win_print_reads_back
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/windows/win-print-check.sh ${_rz_win_job}
                   E01Tam E02Bel A01Tam A02Bel X01Tam)
  set_tests_properties(windows.win_print_reads_back PROPERTIES
    FIXTURES_REQUIRED windows_win_print_job SKIP_RETURN_CODE 77 TIMEOUT 120)
else()
  target_link_libraries(app_print_cups_test PRIVATE Cups::Cups)  # the tests read the job lists
  add_test(NAME app_print_cups_test COMMAND app_print_cups_test)
  set_tests_properties(app_print_cups_test PROPERTIES
    FIXTURES_REQUIRED private_cupsd
    RESOURCE_LOCK private_cupsd_queues
    SKIP_REGULAR_EXPRESSION "SKIP   : "
    TIMEOUT 120
    ENVIRONMENT "CUPS_SERVER=${ROZURAZI_CUPS_DIR}/cups.sock;${_rz_offscreen}")
  # The cups lane, whose scheduler it needs (the windows it drives need nothing more than the gui lane's).
  rozurazi_label(cups app_print_cups_test)
endif()
