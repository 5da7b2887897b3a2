# The Windows resource script: the icon, a version resource, and the embedded files as
# data resources named by their letter (the same list as the generated table of the other
# systems). Defines the object library rozurazi_win_resources; a program that carries the
# files links its objects directly, since a linker takes nothing unreferenced out of an
# archive and nothing refers to a resource by symbol.
enable_language(RC)

set(ROZURAZI_ICON ${CMAKE_SOURCE_DIR}/resources/rozurazi.ico)
set(ROZURAZI_RC_DATA "")
foreach(_rz_pair IN LISTS ROZURAZI_EMBEDDED_FILES)
  string(REPLACE "=" ";" _rz_parts "${_rz_pair}")
  list(GET _rz_parts 0 _rz_name)
  list(GET _rz_parts 1 _rz_file)
  string(APPEND ROZURAZI_RC_DATA "${_rz_name} RCDATA \"${CMAKE_SOURCE_DIR}/resources/${_rz_file}\"\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/rozurazi.rc.in ${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc @ONLY)

add_library(rozurazi_win_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc)
# windres reads the files named in the script; a changed help text rebuilds it.
set(_rz_rc_inputs ${ROZURAZI_ICON})
foreach(_rz_pair IN LISTS ROZURAZI_EMBEDDED_FILES)
  string(REGEX REPLACE "^.*=" "" _rz_file "${_rz_pair}")
  list(APPEND _rz_rc_inputs ${CMAKE_SOURCE_DIR}/resources/${_rz_file})
endforeach()
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc PROPERTIES OBJECT_DEPENDS "${_rz_rc_inputs}")

# rozurazi_windows_program(TARGET FILE_NAME DESCRIPTION): TARGET's own manifest and version
# resource (its file name, description, copyright, and the program's build text once the
# program's build has written it: the header of src/app/build_text.cmake).
# (The function runs in other folders: what it reads is kept where every folder sees it.)
list(JOIN ROZURAZI_VERSION_PARTS "," _rz_rc_version)
set(ROZURAZI_RC_VERSION ${_rz_rc_version} CACHE INTERNAL "")
list(JOIN ROZURAZI_VERSION_PARTS "." ROZURAZI_FILE_VERSION)
set(ROZURAZI_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/rozurazi.exe.manifest CACHE INTERNAL "")
configure_file(${CMAKE_CURRENT_LIST_DIR}/rozurazi.exe.manifest.in ${ROZURAZI_MANIFEST} @ONLY)
set(ROZURAZI_PROGRAM_RC_IN ${CMAKE_CURRENT_LIST_DIR}/program.rc.in CACHE INTERNAL "")
set(ROZURAZI_BUILD_TEXT_RC ${CMAKE_BINARY_DIR}/src/app/build_text/build_text.rc.h CACHE INTERNAL "")
function(rozurazi_windows_program target file description)
  set(_rz_target ${target})
  set(_rz_file ${file})
  string(REGEX REPLACE "\\.[A-Za-z]+$" "" _rz_internal "${file}")
  set(_rz_description "${description}")
  set(_rz_build_include "")
  set(_rz_depends ${ROZURAZI_MANIFEST})
  if(ROZURAZI_GUI)
    set(_rz_build_include "#include \"${ROZURAZI_BUILD_TEXT_RC}\"")
    list(APPEND _rz_depends ${ROZURAZI_BUILD_TEXT_RC})
    add_dependencies(${target} rozurazi_build_text)
  endif()
  set(_rz_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_program.rc)
  configure_file(${ROZURAZI_PROGRAM_RC_IN} ${_rz_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rz_rc})
  set_source_files_properties(${_rz_rc} PROPERTIES OBJECT_DEPENDS "${_rz_depends}")
endfunction()
