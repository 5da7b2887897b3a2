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
list(JOIN ROZURAZI_VERSION_PARTS "," ROZURAZI_RC_VERSION)
string(TIMESTAMP ROZURAZI_RC_BUILD "%s" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rozurazi.rc.in ${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc @ONLY)

add_library(rozurazi_win_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc)
# windres reads the files named in the script; a changed help text rebuilds it.
set(_rz_rc_inputs ${ROZURAZI_ICON})
foreach(_rz_pair IN LISTS ROZURAZI_EMBEDDED_FILES)
  string(REGEX REPLACE "^.*=" "" _rz_file "${_rz_pair}")
  list(APPEND _rz_rc_inputs ${CMAKE_SOURCE_DIR}/resources/${_rz_file})
endforeach()
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/rozurazi.rc PROPERTIES OBJECT_DEPENDS "${_rz_rc_inputs}")
