#!/bin/sh
# rozurazi-tool built for Windows, run under Wine, against the Linux build of the same
# sources on the sample day: every data command and the PCL composer, output files and
# printed text byte for byte. The Windows side works in a folder with a non-ASCII name.
#   tool-check.sh LINUX_TOOL WINDOWS_TOOL WINE_RUN
set -u
host=${1:?Linux tool}
win=${2:?Windows tool}
run=${3:?wine-run.sh}
if [ ! -x "$host" ]; then
  echo "SKIP: no Linux build of rozurazi-tool to compare with (configure with -DROZURAZI_HOST_TOOL=PATH)"
  exit 77
fi
host=$(realpath "$host")
win=$(realpath "$win")
run=$(realpath "$run")
sh "$run" --prefix || exit $?

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
L=linux
W="Zo$(printf '\303\253') Windows"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Runs one command on both sides: the Linux tool in $L, the Windows tool in $W (each folder
# argument written @), and compares the exit codes and what was printed.
#   both NAME [ARG...]  with standard input from $work/stdin
both() {
  name=$1
  shift
  largs="" wargs=""
  for a in "$@"; do
    largs="$largs$(printf '%s' "$a" | sed "s|@|$L|g")
"
    wargs="$wargs$(printf '%s' "$a" | sed "s|@|$W|g")
"
  done
  (
    IFS='
'
    # shellcheck disable=SC2086
    "$host" $largs < stdin > out.linux 2> err.linux
    echo $? > rc.linux
    # The tool says why whenever it fails. A failure with nothing printed is the Wine process
    # itself ending before the program ran (seen under heavy load): that run is tried again.
    for try in 1 2 3; do
      # shellcheck disable=SC2086
      sh "$run" "$win" $wargs < stdin > out.windows 2> err.windows
      rc=$?
      echo "$rc" > rc.windows
      [ "$rc" -eq 0 ] || [ -s out.windows ] || [ -s err.windows ] || {
        echo "note: $name: Wine ended with exit $rc and no output (try $try)"
        continue
      }
      break
    done
  )
  cmp -s rc.linux rc.windows || fail "$name: exit $(cat rc.linux) on Linux, $(cat rc.windows) on Windows: $(cat err.windows)"
  cmp -s out.linux out.windows || fail "$name: printed text differs: $(head -c 300 out.windows)"
  [ "$(cat rc.linux)" = 0 ] || [ "$expect_failure" = yes ] || fail "$name: exit $(cat rc.linux): $(cat err.linux)"
}

# The two work folders hold the same files with the same bytes (the folder's lock file holds
# the process id of its last holder, which differs).
same_folders() {
  diff -r -x Rozurazi.LCK "$L" "$W" > diff.out 2>&1 || fail "$1: the folders differ: $(head -c 600 diff.out)"
}

expect_failure=no
: > stdin
mkdir "$L" "$W"
both sample-day sample-day @
same_folders "sample-day"
mkdir "$L/small" "$W/small"
both "sample-day with a seed" sample-day @/small --seed 7 --reports 40
both decode decode @/Rozurazi.DAT @/Rozurazi.TXT
both decode-tag decode @/Rozurazi.DAT @/tagged.txt --tag WXYZ
both date date 15343
# The help and the version come from the same declarations on both sides.
both help --help
both "print --help" print --help
both version --version
same_folders "decode"
both split split @
same_folders "split"
both catalogue catalogue @
same_folders "catalogue"
both catalogue-filtered catalogue @ --types AE --groups 13 --emax 3
same_folders "catalogue with filters"
both catalogue-unlimited catalogue @ --no-limit
same_folders "catalogue without the limiter"

# Every report and twin file the split wrote, by name (neither the folders nor the day's
# own files).
ls "$L" | grep -v -e '^Rozurazi\.' -e '^DezoDump\.LST$' -e '^tagged\.txt$' -e '^small$' > keys.all
grep -v '~' keys.all > keys
[ -s keys ] || fail "split wrote no report files"
twin=$(grep '^E' keys.all | grep '~' | head -n 1)
if [ -n "$twin" ]; then
  both limit limit "@/$twin" @/limited.txt 2
fi

# The print file of a PRINT of the first reports: the report files one after another.
for k in $(head -n 12 keys); do cat "$L/$k"; done > "$L/Rozurazi.PRN"
cp "$L/Rozurazi.PRN" "$W/Rozurazi.PRN"
for letter in G H I J; do
  both "pcl $letter" pcl @/Rozurazi.PRN "@/$letter.pcl" "$letter"
  both "pcl $letter legal duplex" pcl @/Rozurazi.PRN "@/$letter-ld.pcl" "$letter" --legal --duplex
done
same_folders "pcl"
[ -s "$L/H.pcl" ] || fail "pcl wrote nothing"

cp keys stdin
both merge merge @
same_folders "merge"
: > stdin

printf '1A 0\r\n3\r\n1\r\n07\r\n' > "$L/Rozurazi.OPT"
cp "$L/Rozurazi.OPT" "$W/Rozurazi.OPT"
both options options @/Rozurazi.OPT

# Failures: the same exit code on both sides (the messages name each side's own path).
expect_failure=yes
both "decode of a missing file" decode @/none.DAT @/none.TXT
both "split of a missing folder" split @/none
both "pcl with a two-letter layout" pcl @/Rozurazi.PRN @/x.pcl GH
[ "$(cat rc.windows)" = 2 ] || fail "pcl with a two-letter layout: exit $(cat rc.windows), not 2"
grep -q '^rozurazi-tool: ' err.windows || fail "the error line: $(cat err.windows)"

[ "$failed" -eq 0 ] && echo "the Windows tool's outputs match the Linux tool's byte for byte"
exit "$failed"
