# Benchmarks of the page composers.
set_property(GLOBAL APPEND PROPERTY ROZURAZI_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp
)
