#!/bin/sh
# Starts or stops the private CUPS scheduler of the printing tests.
#   cupsd-fixture.sh start DIR   fresh DIR, scheduler on DIR/cups.sock, raw queues whose jobs
#                                land in DIR/out/QUEUE.out ("rozurazi-raw", the default, and
#                                "rozurazi-second")
#   cupsd-fixture.sh stop DIR    stops the scheduler by its PID, waits until it is gone, and
#                                removes DIR
# A normal user cannot run the capture backend as root, so then nothing is started and the
# tests skip themselves.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
action=${1:?start or stop}
dir=${2:?folder}
queues="rozurazi-raw rozurazi-second"

stop_daemon() {
  [ -f "$dir/cupsd.pid" ] || return 0
  pid=$(cat "$dir/cupsd.pid")
  rm -f "$dir/cupsd.pid"
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then
      echo "cupsd $pid did not stop within 10 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.2
      break
    fi
    sleep 0.1
  done
}

case "$action" in
  start)
    stop_daemon
    rm -rf "$dir"
    if [ "$(id -u)" -ne 0 ]; then
      mkdir -p "$dir"
      echo "not root: the private CUPS scheduler needs root to run its capture backend" > "$dir/skipped"
      echo "SKIP: $(cat "$dir/skipped")"
      exit 77
    fi
    command -v cupsd >/dev/null || { echo "cupsd is not installed (scripts/setup installs it)" >&2; exit 1; }
    mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" \
      "$dir/bin/backend" "$dir/out"
    chmod 0755 "$dir" "$dir/bin" "$dir/bin/backend"
    chmod 0777 "$dir/out"
    for f in cupsd.conf cups-files.conf; do
      sed "s|@DIR@|$dir|g" "$here/$f.in" > "$dir/etc/$f"
    done
    for d in daemon notifier filter cgi-bin monitor driver; do
      [ -e "/usr/lib/cups/$d" ] && ln -s "/usr/lib/cups/$d" "$dir/bin/$d"
    done
    # cupsd runs a backend as root only when root owns it and nobody else may touch it.
    cp "$here/capture" "$dir/bin/backend/capture"
    chown root:root "$dir/bin/backend/capture"
    chmod 0700 "$dir/bin/backend/capture"
    cupsd -t -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" > "$dir/log/check" 2>&1 || {
      cat "$dir/log/check" >&2
      exit 1
    }
    # setsid and closed standard streams: the scheduler outlives this script and ctest does
    # not wait for it.
    setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
      < /dev/null > "$dir/log/stdout" 2>&1 &
    echo $! > "$dir/cupsd.pid"
    export CUPS_SERVER="$dir/cups.sock"
    i=0
    until lpstat -r 2>/dev/null | grep -q 'is running'; do
      i=$((i + 1))
      if [ "$i" -gt 100 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
        echo "the private cupsd did not start:" >&2
        cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
        stop_daemon
        exit 1
      fi
      sleep 0.1
    done
    for q in $queues; do
      lpadmin -p "$q" -v "capture:$dir/out/$q.out" -E -m raw 2>> "$dir/log/lpadmin"
    done
    lpadmin -d rozurazi-raw
    lpstat -v
    ;;
  stop)
    stop_daemon
    skipped=0
    [ -e "$dir/skipped" ] && skipped=1
    rm -rf "$dir"
    if [ "$skipped" -eq 1 ]; then exit 77; fi
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
