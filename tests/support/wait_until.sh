# Sourced by the test scripts that wait on a display, a window or a process.
# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_until() {
  limit=$1
  shift
  i=0
  while ! "$@" > /dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -ge "$limit" ] && return 1
    sleep 0.1
  done
}
