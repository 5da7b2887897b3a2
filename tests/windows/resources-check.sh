#!/bin/sh
# The application manifest and the version resource of the Windows program files, read back
# with wrestool: run as the invoker, common controls 6, per-monitor (v2) DPI awareness,
# Windows 10 and 11 declared; the version's copyright, file name and the program's own
# build text (the one its caption and About box show, build_text.cpp).
#   resources-check.sh BUILD_TEXT_CPP PROGRAM.EXE...
set -u
build_text=${1:?build_text.cpp}
shift
command -v wrestool > /dev/null 2>&1 || { echo "SKIP: wrestool is not installed (scripts/setup installs icoutils)"; exit 77; }
export LC_ALL=C
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# Without the desktop program (no Qt for Windows) there is no build text to compare.
built=""
[ -f "$build_text" ] && built=$(sed -n 's/.*kBuildText = "\([^"]*\)".*/\1/p' "$build_text")
for program in "$@"; do
  name=$(basename "$program")
  list=$(wrestool -l "$program")
  printf '%s\n' "$list" | grep -q -- '--type=24 ' || fail "$name has no manifest"
  printf '%s\n' "$list" | grep -q -- '--type=16 ' || fail "$name has no version resource"
  manifest=$(wrestool -x --raw --type=24 "$program")
  for want in 'level="asInvoker"' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    '>PerMonitorV2' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    printf '%s' "$manifest" | tr -s ' \n' ' ' | grep -qF -- "$want" || fail "$name's manifest lacks $want"
  done
  version=$(wrestool -x --raw --type=16 "$program" | tr -d '\000')
  for want in "OriginalFilename$name" "LegalCopyrightCopyright " "CompanyNameBrindlefield" "FileDescription"; do
    printf '%s' "$version" | grep -aqF -- "$want" || fail "$name's version resource lacks $want"
  done
  if [ -n "$built" ] && ! printf '%s' "$version" | grep -aqF "CommentsBuild $built"; then
    fail "$name's version resource does not carry the build text $built"
  fi
done
[ "$failed" -eq 0 ] && echo "manifest and version resource in: $*"
exit "$failed"
