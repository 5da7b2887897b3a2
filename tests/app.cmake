# The desktop program: QtTest executables on the offscreen platform.
foreach(_rz_test app_platform_test app_main_form_test app_process_test app_print_test app_dialogs_test)
  add_executable(${_rz_test} ${CMAKE_CURRENT_LIST_DIR}/${_rz_test}.cpp)
  target_include_directories(${_rz_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(${_rz_test} PRIVATE rozurazi_viewer rozurazi_test_support Qt6::Test)
  set_target_properties(${_rz_test} PROPERTIES AUTOMOC ON)
  add_test(NAME ${_rz_test} COMMAND ${_rz_test})
  set_tests_properties(${_rz_test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  rozurazi_label(gui ${_rz_test})
endforeach()
target_compile_definitions(app_process_test PRIVATE ROZURAZI_PROGRAM="$<TARGET_FILE:Rozurazi>")
add_dependencies(app_process_test Rozurazi)

# PRINT from the window into the private CUPS scheduler's queues (platform_print.cmake
# starts it).
add_executable(app_print_cups_test ${CMAKE_CURRENT_LIST_DIR}/app_print_cups_test.cpp)
target_include_directories(app_print_cups_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(app_print_cups_test PRIVATE rozurazi_viewer rozurazi_test_support Qt6::Test)
set_target_properties(app_print_cups_test PROPERTIES AUTOMOC ON)
add_test(NAME app_print_cups_test COMMAND app_print_cups_test)
set_tests_properties(app_print_cups_test PROPERTIES
  FIXTURES_REQUIRED private_cupsd
  RESOURCE_LOCK private_cupsd_queues
  SKIP_REGULAR_EXPRESSION "SKIP   : "
  TIMEOUT 120
  ENVIRONMENT "CUPS_SERVER=${ROZURAZI_CUPS_DIR}/cups.sock;QT_QPA_PLATFORM=offscreen")
# Both lanes: it needs the scheduler and the windows.
set_tests_properties(app_print_cups_test PROPERTIES LABELS "gui;cups")
