# Tests of the page composers and of raw spooling (over a fake spooler).
set_property(GLOBAL APPEND PROPERTY ROZURAZI_CORE_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/driver_compose_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcl_compose_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spool_raw_test.cpp
)
