#!/bin/sh
# rozurazi-tool loads neither Qt nor libcups (nor anything of them through another library):
# its data commands start in a few milliseconds. Its helpers may.
#   tool-links.sh TOOL
set -u
tool=${1:?tool}
if ! command -v ldd > /dev/null; then
  echo "SKIP: no ldd"
  exit 77
fi
libs=$(ldd "$tool") || { echo "FAIL: ldd $tool"; exit 1; }
if printf '%s\n' "$libs" | grep -E 'libQt|libcups'; then
  echo "FAIL: $tool loads the libraries above"
  exit 1
fi
echo "$tool loads no Qt and no libcups"
