# Benchmarks of the page composers.
set_property(GLOBAL APPEND PROPERTY ROZURAZI_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp
)
# The day of 1,000 reports comes from the sample-day generator when it is part of the build.
if(TARGET rozurazi_sample_day)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bench_print.cpp PROPERTIES
    COMPILE_DEFINITIONS ROZURAZI_HAVE_SAMPLE_DAY=1)
endif()
