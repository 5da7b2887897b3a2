# Tests of the sample-day generator and of rozurazi-tool.
set(_rz_tool_test_defs
  ROZURAZI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ROZURAZI_TOOL="$<TARGET_FILE:rozurazi-tool>"
)

add_executable(sample_day_tests ${CMAKE_CURRENT_LIST_DIR}/sample_day_test.cpp)
target_link_libraries(sample_day_tests PRIVATE rozurazi_sample_day rozurazi_core GTest::gtest GTest::gtest_main)
target_include_directories(sample_day_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(sample_day_tests PRIVATE ${_rz_tool_test_defs})
gtest_discover_tests(sample_day_tests DISCOVERY_TIMEOUT 60)

# The generator once more with the sanitizers, against the sanitized core.
if(TARGET rozurazi_core_asan)
  add_executable(sample_day_tests_asan ${CMAKE_CURRENT_LIST_DIR}/sample_day_test.cpp
                                       ${CMAKE_SOURCE_DIR}/tools/sample_day.cpp)
  target_link_libraries(sample_day_tests_asan PRIVATE rozurazi_core_asan GTest::gtest GTest::gtest_main)
  target_include_directories(sample_day_tests_asan PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR})
  target_compile_definitions(sample_day_tests_asan PRIVATE ${_rz_tool_test_defs})
  gtest_discover_tests(sample_day_tests_asan TEST_PREFIX "asan." DISCOVERY_TIMEOUT 60)
endif()

# The tool's commands, run as a separate process on a sample day.
if(NOT WIN32)
  add_executable(tool_tests ${CMAKE_CURRENT_LIST_DIR}/tool_test.cpp)
  target_link_libraries(tool_tests PRIVATE rozurazi_sample_day rozurazi_core GTest::gtest GTest::gtest_main)
  target_include_directories(tool_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(tool_tests PRIVATE ${_rz_tool_test_defs})
  add_dependencies(tool_tests rozurazi-tool)
  gtest_discover_tests(tool_tests DISCOVERY_TIMEOUT 60)
endif()
