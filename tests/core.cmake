set_property(GLOBAL APPEND PROPERTY ROZURAZI_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/text_io_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decode_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cpp
)
