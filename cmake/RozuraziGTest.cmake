# GoogleTest for the tests. A native build takes the installed package; a cross build for
# Windows builds it from the sources Debian ships in the googletest package, with the same
# compiler as the program, so nothing is downloaded.
if(CMAKE_CROSSCOMPILING)
  set(ROZURAZI_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  if(NOT EXISTS ${ROZURAZI_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources at ${ROZURAZI_GTEST_SOURCE} (scripts/setup installs googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ROZURAZI_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
