cmake_minimum_required(VERSION 3.25)
# The layers of the sources, checked from their #include lines:
#   data <- print <- platform <- viewer <- app, and tools/ on top of platform
# No file includes a header of a higher layer; src/data and src/print include no Qt, CUPS or
# system header, but the file layer (src/data/file.cpp), the one place where the core meets
# the system's file calls; the Qt-free half of src/platform includes no Qt header.
#   cmake -DSOURCE_DIR=... -P layers.cmake
set(_ranks data 0 print 1 platform 2 viewer 3 app 4 tools 3)
function(rank_of folder out)
  list(FIND _ranks ${folder} i)
  if(i EQUAL -1)
    set(${out} -1 PARENT_SCOPE)
  else()
    math(EXPR j "${i} + 1")
    list(GET _ranks ${j} r)
    set(${out} ${r} PARENT_SCOPE)
  endif()
endfunction()

# The Qt half of the platform layer, as src/platform/CMakeLists.txt builds it.
set(_platform_qt qt_printer.cpp qt_printer.h error_report.cpp error_report.h qt_text.h)
# The standard library's headers have no extension; any other in angle brackets is the
# system's or a library's.
set(_failures "")
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h
     ${SOURCE_DIR}/tools/*.cpp)
foreach(f IN LISTS _files)
  string(REGEX MATCH "^(src/)?([a-z_]+)/" _m "${f}")
  set(folder ${CMAKE_MATCH_2})
  get_filename_component(name ${f} NAME)
  rank_of(${folder} own)
  file(STRINGS ${SOURCE_DIR}/${f} _includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS _includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/[^\"]*\"")
      rank_of(${CMAKE_MATCH_1} theirs)
      if(theirs GREATER own)
        list(APPEND _failures "${f}: ${line} (a higher layer)")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
      set(header ${CMAKE_MATCH_1})
      set(system FALSE)
      if(header MATCHES "^Q|/|\\.")
        set(system TRUE)
      endif()
      if(system AND (folder STREQUAL "data" OR folder STREQUAL "print") AND NOT f STREQUAL "src/data/file.cpp")
        list(APPEND _failures "${f}: ${line} (the core includes only the standard library)")
      endif()
      if(header MATCHES "^Q" AND folder STREQUAL "platform" AND NOT name IN_LIST _platform_qt)
        list(APPEND _failures "${f}: ${line} (the Qt-free platform library)")
      endif()
    endif()
  endforeach()
endforeach()
list(LENGTH _files _count)
if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "Includes across the layers:\n  ${_text}")
endif()
message(STATUS "${_count} files keep to their layers")
