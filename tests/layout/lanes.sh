#!/bin/sh
# Every test of the build is in exactly one of the lanes (tests/CMakeLists.txt lists them).
#   lanes.sh CTEST BUILD_DIR
set -u
ctest=${1:?ctest}
cd "${2:?build folder}" || exit 1
lanes="core asan gui cups windows fuzz kill layout package run"
names() { "$ctest" -N -FA '.*' "$@" | sed -n 's/^ *Test *#[0-9]*: *//p'; }
unlabelled=$(names -LE "^($(echo $lanes | tr ' ' '|'))\$")
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests in no lane:"
  printf '%s\n' "$unlabelled"
  exit 1
fi
twice=$(for lane in $lanes; do names -L "^$lane\$"; done | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "FAIL: tests in more than one lane:"
  printf '%s\n' "$twice"
  exit 1
fi
echo "every test is in one lane"
