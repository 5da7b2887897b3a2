#!/bin/sh
# The program's own sources (src/ and tools/) pass .clang-tidy's checks without a warning,
# each as the build compiles it (its compile_commands.json). A file the build does not compile
# (the other system's half of the platform layer) is left out.
#   tidy-check.sh SOURCE_DIR BUILD_DIR
set -u
src=$(cd "${1:?source folder}" && pwd) || exit 1
build=$(cd "${2:?build folder}" && pwd) || exit 1
tidy=${ROZURAZI_CLANG_TIDY:-clang-tidy}
if ! command -v "$tidy" > /dev/null; then
  echo "SKIP: clang-tidy is not installed (scripts/setup installs it)"
  exit 77
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "SKIP: $build has no compile_commands.json (a Ninja or Makefile build writes it)"
  exit 77
fi
cd "$src" || exit 1
files=$(git ls-files 'src/*.cpp' 'tools/*.cpp' 2> /dev/null || find src tools -name '*.cpp')
list=$(mktemp)
out=$(mktemp)
trap 'rm -f "$list" "$out"' EXIT
for f in $files; do
  grep -qF "\"file\": \"$src/$f\"" "$build/compile_commands.json" && printf '%s\n' "$src/$f"
done > "$list"
count=$(wc -l < "$list")
if [ "$count" -eq 0 ]; then
  echo "FAIL: no source of src/ or tools/ is in $build/compile_commands.json"
  exit 1
fi
jobs=$(nproc 2> /dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
# Each file on its own, several at a time; the findings are gathered and counted once each
# (a header's warning shows in every file that includes it).
xargs -P "$jobs" -n 1 "$tidy" -p "$build" --quiet < "$list" > "$out" 2>&1
status=$?
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$out" | sort -u)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "FAIL: $(printf '%s\n' "$findings" | wc -l) finding(s) of .clang-tidy in $count files (clang-tidy -p $build FILE)"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$out"
  echo "FAIL: clang-tidy exited $status"
  exit 1
fi
echo "$count files pass .clang-tidy"
