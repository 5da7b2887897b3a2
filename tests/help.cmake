# help text tests: the texts built into the program are read from the source tree.
set(_rz_help_test ${CMAKE_CURRENT_LIST_DIR}/help_texts_test.cpp)
set_property(GLOBAL APPEND PROPERTY ROZURAZI_CORE_TEST_SOURCES ${_rz_help_test})
set_source_files_properties(${_rz_help_test} PROPERTIES
  COMPILE_DEFINITIONS "ROZURAZI_RESOURCES=\"${CMAKE_SOURCE_DIR}/resources\"")
