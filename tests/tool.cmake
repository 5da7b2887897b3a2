# Tests of the sample-day generator and of rozurazi-tool.
set(_rz_tool_test_defs
  ROZURAZI_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ROZURAZI_TOOL="$<TARGET_FILE:rozurazi-tool>"
  ROZURAZI_TOOL_QT=$<BOOL:${ROZURAZI_GUI}>
)

rozurazi_gtest(sample_day_tests SOURCES sample_day_test.cpp LINKS rozurazi_sample_day
               DEFINITIONS ${_rz_tool_test_defs})

# The generator once more with the sanitizers, against the sanitized core.
if(TARGET rozurazi_data_asan)
  rozurazi_gtest(sample_day_tests_asan SOURCES sample_day_test.cpp ${PROJECT_SOURCE_DIR}/tools/sample_day.cpp
                 LINKS rozurazi_data_asan DEFINITIONS ${_rz_tool_test_defs} PREFIX "asan." LABEL asan)
  target_include_directories(sample_day_tests_asan PRIVATE ${PROJECT_SOURCE_DIR})
endif()

# The tool's commands, run as a separate process on a sample day.
if(NOT WIN32)
  rozurazi_gtest(tool_tests SOURCES tool_test.cpp LINKS rozurazi_tool_commands
                 DEFINITIONS ${_rz_tool_test_defs} ROZURAZI_PROJECT_VERSION="${PROJECT_VERSION}")
  add_dependencies(tool_tests rozurazi-tool)
  # The manual page made from --help, as the package carries it.
  add_test(NAME tool.manpage COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tool-manpage-check.sh $<TARGET_FILE:rozurazi-tool>
                                     ${PROJECT_SOURCE_DIR})
  rozurazi_label(core tool.manpage)
endif()
