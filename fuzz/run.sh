#!/bin/sh
# Runs one fuzz harness for a given time:
#   run.sh NAME BINARY SEEDS_ROOT OUT_ROOT SECONDS [libFuzzer options...]
# The corpus grows in OUT_ROOT/NAME/corpus (kept between runs); the seeds of SEEDS_ROOT/NAME
# and the kept regression inputs of fuzz/regressions/NAME are read first. A finding is written
# to OUT_ROOT/NAME/ and makes the run fail. Scratch files go to /dev/shm when it is there.
set -eu
name=$1 seconds=$5
mkdir -p "$4/$1/corpus"
binary=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
seeds=$(cd "$3" 2>/dev/null && pwd || echo "$3")
out=$(cd "$4" && pwd)
shift 5
here=$(cd "$(dirname "$0")" && pwd)

case $name in
  decode) max_len=8400 ;;           # the header's four bytes, two text blocks and a part of a third
  split) max_len=6000 ;;
  options) max_len=300 ;;
  numbers) max_len=64 ;;
  driver_compose | pcl_compose) max_len=4096 ;;
  *) max_len=4096 ;;
esac

# Options first, then the folders: new inputs go into the first one, the corpus.
set -- -max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/$name/" "$@"
[ -f "$here/$name.dict" ] && set -- -dict="$here/$name.dict" "$@"
set -- "$@" "$out/$name/corpus"
[ -d "$seeds/$name" ] && set -- "$@" "$seeds/$name"
[ -d "$here/regressions/$name" ] && set -- "$@" "$here/regressions/$name"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=/dev/shm
  export TMPDIR
fi
cd "$out/$name"
exec "$binary" "$@"
