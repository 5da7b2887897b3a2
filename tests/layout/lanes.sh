#!/bin/sh
# Every test of the build is in one of the lanes (tests/CMakeLists.txt lists them).
#   lanes.sh CTEST BUILD_DIR
set -u
ctest=${1:?ctest}
cd "${2:?build folder}" || exit 1
unlabelled=$("$ctest" -N -LE '^(core|asan|gui|cups|windows|fuzz|kill|layout|package|run)$' | grep -E '^ *Test *#')
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests in no lane:"
  printf '%s\n' "$unlabelled"
  exit 1
fi
echo "every test is in a lane"
