# The program's own measurements: start-up of a large day and showing a large report.
if(TARGET rozurazi_app AND TARGET rozurazi_sample_day)
  add_executable(rozurazi_bench_app ${CMAKE_CURRENT_LIST_DIR}/bench_app.cpp)
  target_link_libraries(rozurazi_bench_app PRIVATE rozurazi_app rozurazi_sample_day benchmark::benchmark)
  set_target_properties(rozurazi_bench_app PROPERTIES AUTOMOC ON)
endif()
