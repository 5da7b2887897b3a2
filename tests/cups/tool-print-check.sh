#!/bin/sh
# rozurazi-tool's printing commands end to end: spool through the private scheduler and
# compare what its device received; a PDF through the printer-driver composer read back
# with pdftotext; the one-line reports of failures.   tool-print-check.sh TOOL
set -u
tool=${1:?tool}
dir=$(dirname "${CUPS_SERVER:?CUPS_SERVER is not set}")
if [ ! -S "$CUPS_SERVER" ]; then
  if [ "$(id -u)" -ne 0 ]; then echo "SKIP: $(cat "$dir/skipped" 2>/dev/null)"; exit 77; fi
  echo "the private CUPS scheduler is not running at $CUPS_SERVER"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

wait_for() {
  i=0
  while [ ! -f "$1" ] && [ "$i" -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
  [ -f "$1" ]
}

printf '\033E\033&l0O\r\nline\014\200\304\263\333\377' > "$work/job.pcl"
for args in "--printer rozurazi-raw" ""; do
  capture="$dir/out/rozurazi-raw.out"
  rm -f "$capture"
  # shellcheck disable=SC2086
  "$tool" spool "$work/job.pcl" $args || fail "spool $args exited $?"
  wait_for "$capture" || fail "spool $args: nothing reached the queue"
  cmp -s "$work/job.pcl" "$capture" || fail "spool $args: the bytes changed"
done

check_error() {  # what, expected text, command...
  what=$1 text=$2
  shift 2
  "$@" > "$work/out" 2> "$work/err" && fail "$what succeeded"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$what: not one line: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "$what: \"$text\" not named: $(cat "$work/err")"
}
check_error "spool to an unknown printer" '"no-such-queue"' "$tool" spool "$work/job.pcl" --printer no-such-queue
check_error "spool of a missing file" "$work/missing.pcl" "$tool" spool "$work/missing.pcl"
check_error "pdf of a missing file" "$work/missing.prn" "$tool" pdf "$work/missing.prn" "$work/x.pdf" H

printf 'Race1 head\r\nRace1 body\r\n\r\nRace2 head\r\n' > "$work/print.prn"
"$tool" pdf "$work/print.prn" "$work/out.pdf" H > /dev/null || fail "pdf exited $?"
# layout H on letter: the column at device x 1230, lines from y 90 by 0.2 inch (144): in points
# (device + 180) / 10
pdftotext -tsv "$work/out.pdf" - | awk -F'\t' '$1 == 5 { print $12, $7, $8 }' > "$work/words"
for expect in "Race1 141.00 27.00" "body 166.20 41.40" "Race2 141.00 70.20"; do
  grep -qF "$expect" "$work/words" || fail "pdf: no \"$expect\" in: $(tr '\n' ';' < "$work/words")"
done
"$tool" pcl "$work/print.prn" "$work/out.pcl" J || fail "pcl exited $?"
[ -s "$work/out.pcl" ] || fail "pcl wrote no file"

[ "$failed" -eq 0 ] && echo "all checks passed"
exit "$failed"
