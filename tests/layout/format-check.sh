#!/bin/sh
# Every C++ file of the repository is as clang-format (with .clang-format) writes it.
#   format-check.sh SOURCE_DIR
set -u
cd "${1:?source folder}" || exit 1
if ! command -v clang-format > /dev/null; then
  echo "SKIP: clang-format is not installed (scripts/setup installs it)"
  exit 77
fi
status=0
for f in $(git ls-files '*.cpp' '*.h' 2> /dev/null || find src tools tests fuzz bench -name '*.cpp' -o -name '*.h'); do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" > /dev/null 2>&1; then
    echo "not formatted: $f (clang-format -i $f)"
    status=1
  fi
done
exit $status
