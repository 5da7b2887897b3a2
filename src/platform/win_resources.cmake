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
set(ROZURAZI_BUILD_TEXT_SOURCE ${CMAKE_BINARY_DIR}/src/app/build_text/build_text.cpp CACHE INTERNAL "")
# Signing (Authenticode, osslsigncode): a release build names its certificate, a PKCS#12
# file, and a file holding that file's password; the password itself never goes on a
# command line or into the build's files. The environment's ROZURAZI_SIGN_PKCS12 and
# ROZURAZI_SIGN_PASSWORD_FILE serve when the options are not given. Rozurazi.EXE, the
# tools and the installer are then signed as they are made.
set(ROZURAZI_SIGN_PKCS12 "$ENV{ROZURAZI_SIGN_PKCS12}" CACHE FILEPATH "PKCS#12 certificate to sign the Windows files with")
set(ROZURAZI_SIGN_PASSWORD_FILE "$ENV{ROZURAZI_SIGN_PASSWORD_FILE}" CACHE FILEPATH
    "File holding the password of ROZURAZI_SIGN_PKCS12")
set(ROZURAZI_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/sign.sh CACHE INTERNAL "")
if(ROZURAZI_SIGN_PKCS12 AND NOT ROZURAZI_SIGN_PASSWORD_FILE)
  message(FATAL_ERROR "ROZURAZI_SIGN_PKCS12 needs ROZURAZI_SIGN_PASSWORD_FILE, the file of its password")
endif()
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
  if(ROZURAZI_SIGN_PKCS12)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND sh ${ROZURAZI_SIGN_SCRIPT} ${ROZURAZI_SIGN_PKCS12} ${ROZURAZI_SIGN_PASSWORD_FILE} $<TARGET_FILE:${target}>
      COMMENT "Signing ${file}" VERBATIM)
  endif()
endfunction()
