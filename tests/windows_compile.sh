#!/bin/sh
# Compiles the sources that take another path on Windows with a MinGW-w64 cross compiler,
# so that the Windows build is checked on every run here: the core, and the platform units
# written against the Win32 API (the Qt-based ones need a Windows Qt and are not checked).
#   windows_compile.sh COMPILER SOURCE_DIR FILE...
set -eu
cxx="$1"
src="$2"
shift 2
status=0
for f in "$@"; do
  if ! "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$src/src" -I"$src/tools" "$f"; then
    echo "does not compile for Windows: $f" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "$# files compile for Windows"
exit "$status"
