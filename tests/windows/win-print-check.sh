#!/bin/sh
# The job a WIN-mode PRINT sent through Qt's Windows printing and the Windows printer driver
# (under Wine, its PostScript driver) to the private CUPS queue, rendered and read back:
# one page per checked report, in list order, each showing its report's first line. The
# driver draws the text as outlines, so the text is read back from the rendered page by OCR.
# The job is consumed, so that a later run cannot pass on an old one.
#   win-print-check.sh JOB KEY...
set -u
job=${1:?job}
shift
for tool in gs tesseract; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
if [ ! -s "$job" ]; then
  echo "FAIL: no WIN-mode job at $job (windows.app_print_cups_test keeps it there)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -f "$job"' EXIT
failed=0
pages=$(sed -n 's/^%%Pages: \([0-9]*\)/\1/p' "$job" | tail -n 1)
[ "$pages" = "$#" ] || { echo "FAIL: the job has ${pages:-no} pages, not $#"; failed=1; }
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r300 -sOutputFile="$work/page-%d.png" "$job" || exit 1
page=0
for key in "$@"; do
  page=$((page + 1))
  # The reading's usual slips in these faces, made on both sides: O for 0, i or l for 1.
  text=$(tesseract "$work/page-$page.png" - --psm 6 2> /dev/null | tr 'OxilI' '0X111')
  track=$(printf '%s' "$key" | cut -c4-)
  line=$(printf '@%s report of %s' "$key" "$track" | tr 'OxilI' '0X111')
  case "$text" in
    *"$line"*) ;;
    *)
      echo "FAIL: page $page does not read \"@$key report of $track\": $(printf '%s' "$text" | head -n 2)"
      failed=1
      ;;
  esac
done
[ "$failed" -eq 0 ] && echo "the WIN-mode job's $# pages read back as the reports in list order"
exit "$failed"
