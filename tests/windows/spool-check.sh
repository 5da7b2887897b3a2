#!/bin/sh
# rozurazi-tool built for Windows sends files through the Windows spooler (winspool) under
# Wine, which hands its printers to CUPS: with the private scheduler of the tests running,
# its raw queues are printers of the prefix, and a job's bytes must reach the capture
# backend unchanged.   spool-check.sh WINDOWS_TOOL WINE_RUN
set -u
win=${1:?Windows tool}
run=${2:?wine-run.sh}
dir=$(dirname "${CUPS_SERVER:?CUPS_SERVER is not set}")
if [ ! -S "$CUPS_SERVER" ]; then
  if [ -f "$dir/skipped" ]; then echo "SKIP: $(cat "$dir/skipped")"; exit 77; fi
  echo "the private CUPS scheduler is not running at $CUPS_SERVER"
  exit 1
fi
win=$(realpath "$win")
run=$(realpath "$run")
sh "$run" --prefix || exit $?
# A first program that loads the spooler now that the scheduler runs: the prefix takes its queues.
sh "$run" "$win" date 1 > /dev/null 2>&1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The number of jobs that reached OUT ($1): one line of OUT.jobs each.
jobs_of() {
  if [ -f "$1.jobs" ]; then wc -l < "$1.jobs"; else echo 0; fi
}

# Waits for the job numbered $2 to land in OUT ($1).
wait_for_job() {
  i=0
  while [ "$(jobs_of "$1")" -lt "$2" ] && [ "$i" -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
  done
  [ "$(jobs_of "$1")" -ge "$2" ]
}

# PCL control bytes, a form feed and bytes above 0x7F; a file one byte longer than the
# spooler's transfer buffer; a larger one of every byte value.
printf '\033E\033&l0O\r\nline\014\200\304\263\333\377' > job.pcl
head -c 16385 /dev/zero | tr '\000' '\033' > buffer-plus-one.pcl
i=0
while [ "$i" -lt 256 ]; do printf "\\$(printf '%03o' "$i")"; i=$((i + 1)); done > bytes.bin
for n in 1 2 3 4 5 6 7 8; do cat bytes.bin; done > every-byte.pcl

# Counted from the jobs the queue has printed before (other checks share the scheduler).
jobs=$(jobs_of "$dir/out/rozurazi-raw.out")
for case in "job.pcl --printer rozurazi-raw" "job.pcl" "buffer-plus-one.pcl --printer rozurazi-raw" \
  "every-byte.pcl --printer rozurazi-raw"; do
  set -- $case
  file=$1
  capture="$dir/out/rozurazi-raw.out"
  jobs=$((jobs + 1))
  if ! sh "$run" "$win" spool "$@" > out 2> err; then
    fail "spool $case exited with an error: $(cat err)"
    continue
  fi
  wait_for_job "$capture" "$jobs" || fail "spool $case: nothing reached the queue"
  cmp -s "$file" "$capture" || fail "spool $case: the bytes changed ($(wc -c < "$capture") of $(wc -c < "$file") bytes)"
done

# The second queue by name: the job goes there, not to the default.
printf 'second\014' > second.pcl
second=$(($(jobs_of "$dir/out/rozurazi-second.out") + 1))
sh "$run" "$win" spool second.pcl --printer rozurazi-second 2> err || fail "spool to rozurazi-second: $(cat err)"
wait_for_job "$dir/out/rozurazi-second.out" "$second" || fail "spool to rozurazi-second: nothing reached the queue"
cmp -s second.pcl "$dir/out/rozurazi-second.out" || fail "spool to rozurazi-second: the bytes changed"

# Failures: one line naming the printer or the file, exit code 1.
check_error() { # what, expected text, arguments...
  what=$1 text=$2
  shift 2
  sh "$run" "$win" "$@" > out 2> err
  rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit $rc, not 1"
  [ "$(wc -l < err)" -eq 1 ] || fail "$what: not one line: $(cat err)"
  grep -qF -- "$text" err || fail "$what: \"$text\" not named: $(cat err)"
}
check_error "spool to an unknown printer" '"no-such-queue"' spool job.pcl --printer no-such-queue
check_error "spool of a missing file" 'missing.pcl' spool missing.pcl --printer rozurazi-raw

[ "$(jobs_of "$dir/out/rozurazi-raw.out")" -eq "$jobs" ] || fail "a failed spool left a job behind"
[ "$failed" -eq 0 ] && echo "every job reached the capture backend unchanged through winspool"
exit "$failed"
