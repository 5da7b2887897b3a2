# The printer object, the PDF printer and the raw spooler of this system.
set_property(GLOBAL APPEND PROPERTY ROZURAZI_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qt_printer.cpp
)
if(WIN32)
  set_property(GLOBAL APPEND PROPERTY ROZURAZI_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/win_spooler.cpp)
else()
  set_property(GLOBAL APPEND PROPERTY ROZURAZI_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/cups_spooler.cpp)
endif()
