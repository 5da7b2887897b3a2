#!/bin/sh
# scripts/setup installs by need: each part's package list, as --dry-run prints it, holds what
# that part needs and nothing of the heavier parts (no Wine for the core), every part is within
# the whole list, which is the default, and an unknown part is refused.
#   setup-check.sh SOURCE_DIR
set -u
setup="${1:?source folder}/scripts/setup"
fail() {
  echo "FAIL: $*"
  exit 1
}
list() { bash "$setup" --dry-run "$@" || fail "scripts/setup --dry-run $* exited $?"; }
has() { printf '%s\n' "$1" | grep -qx "$2"; }

all=$(list)
[ "$all" = "$(list all)" ] || fail "no part is not the same as all"
# Each part: packages it must hold, packages it must not.
check() {
  part=$1 must=$2 mustnot=$3
  got=$(list "$part")
  for p in $must; do has "$got" "$p" || fail "scripts/setup $part lacks $p"; done
  for p in $mustnot; do has "$got" "$p" && fail "scripts/setup $part installs $p"; done
  for p in $got; do has "$all" "$p" || fail "scripts/setup $part installs $p, which all does not"; done
  [ "$(printf '%s\n' "$got" | sort | uniq -d)" = "" ] || fail "scripts/setup $part lists a package twice"
}
heavy="wine wine64 g++-mingw-w64-x86-64-posix nsis tesseract-ocr clang libclang-rt-14-dev"
check core "cmake ninja-build libgtest-dev libcups2-dev clang-format clang-tidy" "qt6-base-dev xvfb lintian $heavy"
check gui "cmake qt6-base-dev xvfb cups-daemon poppler-utils fonts-dejavu-core" "lintian $heavy"
check fuzz "cmake clang libclang-rt-14-dev" "qt6-base-dev wine wine64 nsis"
check package "qt6-base-dev lintian librsvg2-bin" "wine wine64 nsis clang"
check windows "qt6-base-dev wine64 g++-mingw-w64-x86-64-posix nsis tesseract-ocr" "lintian clang"
check all "cmake qt6-base-dev wine64 clang lintian nsis" ""
# Parts add up.
both=$(list core fuzz)
[ "$both" = "$(list fuzz)" ] || fail "core fuzz is not fuzz"
if bash "$setup" --dry-run no-such-part > /dev/null 2>&1; then
  fail "an unknown part is taken"
fi
echo "scripts/setup installs each part's packages: $(list core | wc -l) for the core, $(printf '%s\n' "$all" | wc -l) in all"
