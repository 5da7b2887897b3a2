#!/bin/sh
# The program as a new user starts it, on a private virtual display:
#   install  scripts/install lays out a work folder in a fresh profile; the program started
#            from its Exec/ shows its window on the sample day, closes on Ctrl+Q, and the
#            day is merged back (no report file left, no split journal);
#   run      scripts/run, the README's first command, against the suite's build folder:
#            it builds nothing, shows the window on the demo day, and closes the same way;
#   xvfb-run the README's line for a machine without a display, as written
#            (xvfb-run -a -s '-screen 0 1280x800x24' scripts/run), the same checks on the
#            display xvfb-run makes.
#   program-check.sh install|run|xvfb-run SOURCE_DIR BUILD_DIR
set -u
mode=${1:?install or run}
source_dir=$(realpath "${2:?source folder}")
build=$(realpath "${3:?build folder}")
export LC_ALL=C.UTF-8

tools="Xvfb xdotool"
[ "$mode" = xvfb-run ] && tools="$tools xvfb-run xauth"
for tool in $tools; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d)
xvfb=""
program=""
cleanup() {
  [ -n "$program" ] && kill -9 "$program" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$tmp/out"; do
    [ -s "$log" ] && sed 's/^/  | /' "$log"
  done
  exit 1
}

. "$(dirname "$0")/../support/wait_until.sh"

# The report files in work folder $1: every file but the program's own.
report_files() {
  find "$1" -maxdepth 1 -type f ! -name Rozurazi.TXT ! -name DezoDump.LST ! -name DezoPrint.LST \
    ! -name Rozurazi.PRN ! -name Rozurazi.PCL ! -name Rozurazi.TMP ! -name Rozurazi.LCK ! -name Rozurazi.RUN \
    ! -name Rozurazi.STP | wc -l
}

# A private display: Xvfb picks a free number and writes it to fd 5 (xvfb-run makes its own).
if [ "$mode" != xvfb-run ]; then
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5> "$tmp/display" 2> "$tmp/xvfb.log" &
  xvfb=$!
  wait_until 100 test -s "$tmp/display" || fail "Xvfb did not start"
else
  echo 0 > "$tmp/display"
fi

# A session of its own: its home (the desktop launcher goes there), its runtime folder.
mkdir -p "$tmp/home/Desktop" "$tmp/runtime"
chmod 700 "$tmp/runtime"
unset WAYLAND_DISPLAY XAUTHORITY XDG_CONFIG_HOME XDG_DESKTOP_DIR USERPROFILE
export DISPLAY=":$(cat "$tmp/display")" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
export QT_QPA_PLATFORM=xcb ROZURAZI_UNATTENDED=1

# The main window, named after the program in the work folder's Exec/ (no wait once the
# program has ended).
shown_or_ended() {
  xdotool search --onlyvisible --name 'Build :' || ! kill -0 "$program"
}

case "$mode" in
install)
  profile="$tmp/profile"
  USERPROFILE="$profile" bash "$source_dir/scripts/install" "$build" > "$tmp/out" 2>&1 ||
    fail "scripts/install failed"
  work="$profile/BrindlefieldData/Rozurazi"
  "$build/tools/rozurazi-tool" sample-day "$work/Data" > /dev/null || fail "no sample day"
  USERPROFILE="$profile" "$work/Exec/Rozurazi" > "$tmp/out" 2>&1 &
  program=$!
  ;;
run)
  work="$build/demo-profile/BrindlefieldData/Rozurazi"
  (cd "$tmp" && ROZURAZI_BUILD_DIR="$build" exec bash "$source_dir/scripts/run") > "$tmp/out" 2>&1 &
  program=$!
  ;;
xvfb-run)
  work="$build/demo-profile/BrindlefieldData/Rozurazi"
  # As the README has it, from the clone's folder, with no display of the caller's. xvfb-run
  # now and then hands over a display that does not answer (the program reports that it
  # "could not connect"): that start is noted and the command run again; after three such
  # starts xvfb-run cannot give this machine a display, and the check is skipped.
  attempt=1
  while :; do
    (unset DISPLAY && cd "$source_dir" && ROZURAZI_BUILD_DIR="$build" \
      exec xvfb-run -a -s '-screen 0 1280x800x24' scripts/run) > "$tmp/out" 2>&1 &
    program=$!
    # The display and its key are those of the Xvfb that xvfb-run started.
    server_args() { ps -o args= --ppid "$program" | grep '^Xvfb :'; }
    wait_until 300 server_args || fail "xvfb-run started no Xvfb"
    args=$(server_args | head -n 1)
    DISPLAY=$(echo "$args" | sed -n 's/^Xvfb \(:[0-9]*\).*/\1/p')
    XAUTHORITY=$(echo "$args" | sed -n 's/.*-auth \([^ ]*\).*/\1/p')
    export DISPLAY XAUTHORITY
    wait_until 600 shown_or_ended
    if kill -0 "$program" 2> /dev/null || ! grep -q 'could not connect to display' "$tmp/out"; then
      break
    fi
    echo "note: start $attempt: xvfb-run's display $DISPLAY did not answer; the server was" \
      "\"$args\"; the display sockets: $(ls /tmp/.X11-unix 2> /dev/null | tr '\n' ' ')"
    sed 's/^/  | /' "$tmp/out"
    wait "$program"
    program=""
    [ "$attempt" -ge 3 ] && echo "SKIP: xvfb-run gave no display that answered in three starts" && exit 77
    attempt=$((attempt + 1))
  done
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac

wait_until 600 shown_or_ended
xdotool search --onlyvisible --name 'Build :' > /dev/null 2>&1 ||
  fail "no window shown (the program $(kill -0 "$program" 2> /dev/null && echo runs || echo ended))"
window=$(xdotool search --onlyvisible --name 'Build :' | head -n 1)
name=$(xdotool getwindowname "$window")
case "$name" in
"$work/Exec/Rozurazi "*) ;;
*) fail "the window is named \"$name\", not after $work/Exec/Rozurazi" ;;
esac
[ "$(report_files "$work")" -gt 0 ] || fail "the day was not split"
if [ "$mode" != install ]; then
  grep -q "no work to do" "$tmp/out" || fail "scripts/run built something in the suite's build folder"
fi

sleep 0.5  # the event loop runs
xdotool windowfocus --sync "$window" 2> /dev/null
xdotool key --clearmodifiers ctrl+q
i=0
while kill -0 "$program" 2> /dev/null; do
  i=$((i + 1))
  [ "$i" -ge 150 ] && fail "the program did not close on Ctrl+Q"
  sleep 0.1
done
wait "$program"
status=$?
program=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(report_files "$work")" -eq 0 ] || fail "report files were left: $(ls "$work")"
[ -e "$work/Rozurazi.RUN" ] && fail "the split's journal was left: the day is not merged back"
[ -s "$work/Rozurazi.TXT" ] || fail "no day's text after the close"
echo "ok: $mode: the window was shown on the day and closed, the day merged back"
