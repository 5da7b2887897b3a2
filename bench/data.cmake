# Benchmarks of decoding, splitting, the catalogue and the limiter.
set_property(GLOBAL APPEND PROPERTY ROZURAZI_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bench_data.cpp
)
