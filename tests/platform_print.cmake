# The printer object, the PDF printer and the raw spooler, against a private CUPS scheduler
# that a fixture starts before these tests and stops after them. Its folder is named after
# the build folder, so two builds never share a scheduler, and kept short: the socket's path
# must fit a socket address.
string(MD5 ROZURAZI_BUILD_HASH "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${ROZURAZI_BUILD_HASH}" 0 10 ROZURAZI_BUILD_HASH)
set(ROZURAZI_CUPS_DIR "/tmp/rozurazi-cups-${ROZURAZI_BUILD_HASH}")
set(ROZURAZI_CUPS_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/cups/cupsd-fixture.sh)

add_test(NAME cupsd.start COMMAND sh ${ROZURAZI_CUPS_FIXTURE} start ${ROZURAZI_CUPS_DIR})
add_test(NAME cupsd.stop COMMAND sh ${ROZURAZI_CUPS_FIXTURE} stop ${ROZURAZI_CUPS_DIR})
set_tests_properties(cupsd.start PROPERTIES FIXTURES_SETUP private_cupsd SKIP_RETURN_CODE 77 TIMEOUT 60)
set_tests_properties(cupsd.stop PROPERTIES FIXTURES_CLEANUP private_cupsd SKIP_RETURN_CODE 77 TIMEOUT 60)
rozurazi_label(cups cupsd.start cupsd.stop)

add_executable(cups_spool_test ${CMAKE_CURRENT_LIST_DIR}/cups_spool_test.cpp)
target_link_libraries(cups_spool_test PRIVATE rozurazi_platform_qt rozurazi_test_support GTest::gtest GTest::gtest_main)

add_executable(qt_printer_test ${CMAKE_CURRENT_LIST_DIR}/qt_printer_test.cpp)
target_link_libraries(qt_printer_test PRIVATE rozurazi_platform_qt rozurazi_test_support Qt6::Gui GTest::gtest)

# Print requests refused by the print server, and rozurazi-tool's print, print-file and
# schedule on a sample day.
add_executable(print_end_to_end_test ${CMAKE_CURRENT_LIST_DIR}/print_end_to_end_test.cpp)
target_link_libraries(print_end_to_end_test PRIVATE rozurazi_platform rozurazi_sample_day rozurazi_test_support
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(print_end_to_end_test PRIVATE ROZURAZI_TOOL="$<TARGET_FILE:rozurazi-tool>")
add_dependencies(print_end_to_end_test rozurazi-tool rozurazi-tool-qt)

# The tests read the scheduler's job lists through libcups themselves.
foreach(t cups_spool_test qt_printer_test print_end_to_end_test)
  target_link_libraries(${t} PRIVATE Cups::Cups)
endforeach()

# One ctest entry per program: they share the scheduler's queues, so they run one at a time.
foreach(t cups_spool_test qt_printer_test print_end_to_end_test)
  add_test(NAME ${t} COMMAND ${t})
  set_tests_properties(${t} PROPERTIES
    FIXTURES_REQUIRED private_cupsd
    RESOURCE_LOCK private_cupsd_queues
    SKIP_REGULAR_EXPRESSION "${ROZURAZI_GTEST_SKIPPED}"
    TIMEOUT 180
    ENVIRONMENT "CUPS_SERVER=${ROZURAZI_CUPS_DIR}/cups.sock;QT_QPA_PLATFORM=offscreen")
  rozurazi_label(cups ${t})
endforeach()

# rozurazi-tool's pcl, pdf and spool commands end to end, once the tool is built.
if(TARGET rozurazi-tool)
  add_test(NAME tool_print_commands COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cups/tool-print-check.sh $<TARGET_FILE:rozurazi-tool>)
  set_tests_properties(tool_print_commands PROPERTIES
    FIXTURES_REQUIRED private_cupsd
    RESOURCE_LOCK private_cupsd_queues
    SKIP_RETURN_CODE 77
    TIMEOUT 120
    ENVIRONMENT "CUPS_SERVER=${ROZURAZI_CUPS_DIR}/cups.sock;QT_QPA_PLATFORM=offscreen")
  rozurazi_label(cups tool_print_commands)
endif()
