# Writes the source that holds the build text: run by the build, only when the program's
# sources or libraries changed, so configuring again leaves the program as it is.
#   cmake -DOUTPUT=FILE.cpp [-DRC_OUTPUT=FILE.rc.h] [-DEPOCH=SECONDS] -P build_text.cmake
# RC_OUTPUT, for Windows: the same text for the program files' version resources.
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH from the build's environment; a value given
# when the build was configured serves when the build's environment has none.
if(NOT "${EPOCH}" STREQUAL "" AND "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
endif()
string(TIMESTAMP _seconds "%s" UTC)
file(WRITE "${OUTPUT}" "// Written by src/app/build_text.cmake: do not edit.
#include \"app/build_text.h\"

namespace rozurazi {
const char* const kBuildText = \"${_seconds}\";
}  // namespace rozurazi
")
if(NOT "${RC_OUTPUT}" STREQUAL "")
  file(WRITE "${RC_OUTPUT}" "// Written by src/app/build_text.cmake: do not edit.
#define ROZURAZI_BUILD_COMMENTS \"Build ${_seconds}\"
")
endif()
