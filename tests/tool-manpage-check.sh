#!/bin/sh
# The tool's manual page as the build makes it from --help (packaging/linux/tool-manpage.sh):
# every command of --help with its usage and its description, the synopsis with --version,
# and roff that groff reads without a warning (where groff is installed).
#   tool-manpage-check.sh TOOL SOURCE_DIR
set -u
tool=${1:?tool}
src=${2:?source folder}
fail() {
  echo "FAIL: $*"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page="$work/rozurazi-tool.1"
sh "$src/packaging/linux/tool-manpage.sh" "$tool" 1.0 2026-01-01 "$src/packaging/linux/rozurazi-tool.man" "$page" ||
  fail "tool-manpage.sh exited $?"
# roff of a text: backslashes and minus signs escaped.
roff() { printf '%s' "$1" | sed -e 's/\\/\\e/g' -e 's/-/\\-/g'; }
help=$("$tool" --help) || fail "--help exited $?"
commands=$(printf '%s\n' "$help" | awk '/^  [^ ]/ { print $2 }')
[ -n "$commands" ] || fail "--help lists no command"
for c in $commands; do
  # The usage after the name, and the first words of the description, as --help gives them.
  usage=$(printf '%s\n' "$help" | awk -v c="$c" '$1 == "rozurazi-tool" && $2 == c { $1 = ""; $2 = ""; sub(/^ +/, ""); print }')
  first=$(printf '%s\n' "$help" | awk -v c="$c" 'found { sub(/^ +/, ""); print; exit } /^  [^ ]/ && $2 == c { found = 1 }')
  tag="\\fB$(roff "$c")\\fR"
  [ -n "$usage" ] && tag="$tag $(roff "$usage")"
  grep -qxF "$tag" "$page" || fail "the page lacks the command line: $tag"
  grep -A1 -xF "$tag" "$page" | tail -n 1 | grep -qF "$(roff "$first")" ||
    fail "the page lacks the description of $c: $first"
done
[ "$(grep -c '^\.TP$' "$page")" = "$(printf '%s\n' "$commands" | wc -l)" ] || fail "the page lists other commands"
grep -qxF '\-\-version' "$page" || fail "the synopsis lacks --version"
grep -qF '.SH "EXIT STATUS"' "$page" || fail "the page lost the sections after the commands"
if command -v groff > /dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
fi
echo "the manual page describes the $(printf '%s\n' "$commands" | wc -l) commands of --help"
