#!/bin/sh
# The installer and the installed desktop program under Wine, as a Windows user whose profile
# has a non-ASCII name sees them, on a private virtual display and in a fresh Wine prefix:
#   - an older version installed silently (/S) lays out the work folder, the Start-menu entry,
#     the desktop shortcut and the Add/Remove Programs entry;
#   - the program started from Exec\ decodes, splits and lists the day; PRINT in a PCL mode
#     sends the composer's stream through winspool to the private CUPS queue; a second start
#     is refused with the message; closed as the window manager closes it, the day is merged
#     back;
#   - its window, framed by a window manager, shows the client whole, without scroll bars,
#     at 96 and at 144 dpi;
#   - this version installed over it keeps the options file;
#   - an uninstall while the program runs refuses and removes nothing;
#   - the silent uninstall removes the program and its shortcuts and entry, and keeps Data\,
#     Archive\ and the options file.
#   program-check.sh INSTALLER NSIS_SCRIPT PROGRAM VERSION LINUX_TOOL WINE_RUN
set -u
installer=${1:?installer}
nsis_script=${2:?NSIS script}
program=${3:?Rozurazi.EXE}
version=${4:?version}
host=${5:?Linux tool}
run=${6:?wine-run.sh}
export LC_ALL=C.UTF-8

for tool in Xvfb xdotool xwininfo makensis; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
if [ ! -x "$host" ]; then
  echo "SKIP: no Linux build of rozurazi-tool for the sample day (configure with -DROZURAZI_HOST_TOOL=PATH)"
  exit 77
fi
installer=$(realpath "$installer")
run=$(realpath "$run")
host=$(realpath "$host")

tmp=$(mktemp -d)
xvfb=""
export ROZURAZI_WINE_ROOT="$tmp/wine"
prefix="$ROZURAZI_WINE_ROOT/prefix"
wm=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2> /dev/null
  [ -n "$wm" ] && kill "$wm" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  # Keep the last screenshot beside the build for a look.
  [ -f "$tmp/shown.png" ] && cp "$tmp/shown.png" "${ROZURAZI_SHOT_DIR:-.}/program-check.png" 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
wine_run() { sh "$run" "$@"; }
# A registry edit, tried again when the Wine process itself fails: under load it sometimes ends
# with a failed assertion of the system's loader as it exits, the value written or not.
wine_reg() {
  for try in 1 2 3; do
    wine_run reg "$@" > /dev/null && return 0
  done
  return 1
}

. "$(dirname "$0")/../support/wait_until.sh"

# A private display: Xvfb picks a free number and writes it to fd 5.
Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp 5> "$tmp/display" 2> "$tmp/xvfb.log" &
xvfb=$!
wait_until 100 test -s "$tmp/display" || {
  cat "$tmp/xvfb.log"
  echo "Xvfb did not start"
  exit 1
}
export DISPLAY=":$(cat "$tmp/display")"
export ROZURAZI_WINE_DISPLAY="$DISPLAY"
# A window manager frames the windows as a desktop does (without one Wine draws no frame).
if command -v openbox > /dev/null 2>&1; then
  openbox > /dev/null 2>&1 &
  wm=$!
  wait_until 50 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    echo "the window manager did not start: the window is checked unframed"
fi

# The window's client area against the design (984 x 542 below the menu bar, times the
# scale): its width exactly, its height the design's and a menu bar's; and no scroll bar
# in the strip right of the viewer, where only the client's own colour (#f4f7fc) shows.
#   check_window WINDOW SCALE_PERCENT SHOT
check_window() {
  geometry=$(xwininfo -id "$1")
  wx=$(printf '%s\n' "$geometry" | sed -n 's/.*Absolute upper-left X: *//p')
  wy=$(printf '%s\n' "$geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
  ww=$(printf '%s\n' "$geometry" | sed -n 's/.*Width: *//p')
  wh=$(printf '%s\n' "$geometry" | sed -n 's/.*Height: *//p')
  want_w=$((984 * $2 / 100))
  low_h=$(((542 + 17) * $2 / 100))
  high_h=$(((542 + 30) * $2 / 100))
  [ "$ww" -eq "$want_w" ] || fail "at $2 %: the window's client is $ww pixels wide, not $want_w"
  [ "$wh" -ge "$low_h" ] && [ "$wh" -le "$high_h" ] ||
    fail "at $2 %: the window's client is $wh pixels high, not the design's $low_h to $high_h"
  for point in "$((ww - 4)) $((wh / 2))" "$((ww - 30)) $((wh - 4))" "$((ww - 4)) $((wh - 4))"; do
    px=$((wx + ${point% *}))
    py=$((wy + ${point#* }))
    colour=$(convert "$3" -format "%[hex:p{$px,$py}]" info: 2> /dev/null | cut -c1-6)
    [ "$colour" = "F4F7FC" ] || fail "at $2 %: a scroll bar or cut control at ($px,$py) of the screen: #$colour"
  done
}

wine_run --prefix || exit 1
# One server for the whole check: the profile set below lives in the session's volatile
# environment, which a new server would set back.
WINEPREFIX="$prefix" wineserver -p
user="Zo$(printf '\303\253')"
wine_reg add 'HKCU\Volatile Environment' /v USERPROFILE /d "C:\\users\\$user" /f ||
  fail "cannot set the profile"
# The faces a plain Windows machine has, as TrueType and metric-compatible where such a face
# exists (Arial, Courier New, Times New Roman: the Liberation faces), so that the
# screenshots show the captions as such a machine does; Wine would otherwise pick URW's
# OpenType faces for them, whose glyphs its PostScript printer driver sends as empty
# outlines. Lucida Sans is not one of them (it comes with other programs): the program's
# own fallback answers for it, as on such a machine.
for pair in "Courier New=Liberation Mono" "Lucida Console=DejaVu Sans Mono" "Consolas=DejaVu Sans Mono" \
  "Lucida Sans Unicode=DejaVu Sans" "MS Sans Serif=Liberation Sans" \
  "Arial=Liberation Sans" "Times New Roman=Liberation Serif"; do
  wine_reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f ||
    fail "cannot set the font replacement $pair"
done
profile="$prefix/drive_c/users/$user"
work="$profile/BrindlefieldData/Rozurazi"
desktop="$prefix/drive_c/users/$(id -un)/Desktop"
startmenu="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brindlefield DEVEROZI"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rozurazi'

# An older version to install first: the same program, another version number.
older="$tmp/Rozurazi-0.9-setup.exe"
makensis -V1 "-XSetCompressor /FINAL zlib" -DVERSION=0.9 -DFILE_VERSION=0.9.0.0 -DPROGRAM="$program" \
  -DLICENCE="$(dirname "$nsis_script")/../../LICENSE" -DOUTFILE="$older" "$nsis_script" || exit 1

echo "== silent install of version 0.9"
wine_run "$older" /S || fail "the installer exited with an error"
for f in Exec/Rozurazi.EXE Exec/Uninstall.exe Data Help Archive; do
  [ -e "$work/$f" ] || fail "the install left no $f in the work folder"
done
cmp -s "$program" "$work/Exec/Rozurazi.EXE" || fail "Exec/Rozurazi.EXE is not the program"
[ -f "$desktop/Brindlefield DEVEROZI.lnk" ] || fail "no desktop shortcut"
[ -f "$startmenu/Brindlefield DEVEROZI.lnk" ] || fail "no Start-menu entry"
wine_run reg query "$key" /v DisplayVersion 2> /dev/null | grep -q '0\.9' || fail "no Add/Remove Programs entry for 0.9"
wine_run reg query "$key" /v UninstallString 2> /dev/null | grep -qF 'Exec\Uninstall.exe' ||
  fail "the entry names no uninstaller"
# The entry: one display name (the installer's title's and the Start-menu folder's), the
# publisher, the icon, a help link and the size.
wine_run reg query "$key" > "$tmp/entry.txt" 2> /dev/null
for value in "DisplayName.*Brindlefield DEVEROZI" "Publisher.*Brindlefield" "DisplayIcon.*Rozurazi.EXE" \
  "HelpLink.*https://" "EstimatedSize.*REG_DWORD.*0x"; do
  LC_ALL=C grep -aq "$value" "$tmp/entry.txt" || fail "the Add/Remove Programs entry lacks $value"
done
size=$(sed -n 's/.*EstimatedSize.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p' "$tmp/entry.txt")
[ -n "$size" ] && [ $((0x$size)) -ge $(($(stat -c %s "$program") / 1024)) ] ||
  fail "the entry's size (0x$size KiB) is not the program's"
# "Open with" for .DAT files, the extension left to its owner.
wine_run reg query 'HKCU\Software\Classes\.DAT\OpenWithProgids' 2> /dev/null | grep -q 'Brindlefield.Rozurazi.Day' ||
  fail "Rozurazi is not offered for .DAT files"
wine_run reg query 'HKCU\Software\Classes\.DAT' /ve 2> /dev/null | grep -q 'Brindlefield' &&
  fail "the install took the .DAT extension over"
wine_run reg query 'HKCU\Software\Classes\Applications\Rozurazi.EXE\SupportedTypes' 2> /dev/null | grep -q '\.DAT' ||
  fail "the program names no supported type"
wine_run reg query 'HKCU\Software\Classes\Brindlefield.Rozurazi.Day\shell\open\command' /ve 2> /dev/null |
  grep -qF '\Exec\Rozurazi.EXE" "%1"' || fail "the file type does not hand the file to the program"

echo "== the installed program"
mkdir -p "$tmp/day"
"$host" sample-day "$tmp/day" > /dev/null || exit 1
cp "$tmp/day/Rozurazi.DAT" "$work/Data/Rozurazi.DAT"
"$host" decode "$tmp/day/Rozurazi.DAT" "$tmp/decoded.txt" > /dev/null 2>&1 || exit 1
# The day's text as the program keeps it: the decoded blocks without their end-of-file fill.
perl -0777 -pe 's/\x1a+\z//' "$tmp/decoded.txt" > "$tmp/expected.txt"
cp "$tmp/day/DezoDump.LST" "$tmp/"
# PRINT in mode 6 (PCL Portrait 6pt), into the scheduler's default queue through winspool.
printf '0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n67\r\n' > "$work/Exec/Rozurazi.OPT"
queues=$(dirname "${CUPS_SERVER:-/nonexistent/cups.sock}")/out
export ROZURAZI_UNATTENDED=1
wine_run "$work/Exec/Rozurazi.EXE" > "$tmp/first.out" 2> "$tmp/first.err" &
first=$!
# The window's caption names the program file and its build.
if wait_until 600 xdotool search --onlyvisible --name 'Build :'; then
  window=$(xdotool search --onlyvisible --name 'Build :' | head -n 1)
  name=$(xdotool getwindowname "$window")
  case "$name" in
    *"$user"*Rozurazi.EXE*) ;;
    *) fail "the caption does not name the installed program: $name" ;;
  esac
  sleep 1
  import -window root "$tmp/shown.png" 2> /dev/null
  check_window "$window" 100 "$tmp/shown.png"
  # The version resource's build text is the caption's.
  if command -v wrestool > /dev/null 2>&1; then
    built=$(wrestool -x --raw --type=16 "$work/Exec/Rozurazi.EXE" | iconv -f UTF-16LE -t UTF-8 2> /dev/null | tr -d '\000' |
      grep -ao 'Build [0-9]*' | head -n 1)
    case "$name" in
      *"${built#Build }"*) ;;
      *) fail "the version resource's build text ($built) is not the caption's: $name" ;;
    esac
  fi
  [ -f "$work/Rozurazi.TXT" ] || fail "the day was not decoded"
  reports=$(find "$work" -maxdepth 1 -type f ! -name 'Rozurazi.*' ! -name 'Dezo*.LST' | wc -l)
  [ "$reports" -gt 0 ] || fail "the day was not split into report files"

  # PRINT (Alt+P) in the PCL mode: the stream that reaches the queue is the one the Linux
  # tool composes for the same day, options and default marks.
  if [ -S "${CUPS_SERVER:-}" ]; then
    rm -f "$queues/rozurazi-raw.out" "$queues/rozurazi-second.out"
    xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key --clearmodifiers alt+p
    mkdir -p "$tmp/linux/Exec"
    cp "$tmp/expected.txt" "$tmp/linux/Rozurazi.TXT"
    cp "$tmp/DezoDump.LST" "$tmp/linux/"
    cp "$work/Exec/Rozurazi.OPT" "$tmp/linux/Exec/"
    "$host" print "$tmp/linux" --mode 6 --printer rozurazi-second > /dev/null || fail "the Linux tool's print failed"
    if wait_until 300 test -s "$queues/rozurazi-raw.out" && wait_until 100 test -s "$queues/rozurazi-second.out"; then
      sleep 0.5
      cmp -s "$queues/rozurazi-second.out" "$queues/rozurazi-raw.out" ||
        fail "PRINT's PCL stream ($(wc -c < "$queues/rozurazi-raw.out") bytes) is not the composer's ($(wc -c < "$queues/rozurazi-second.out") bytes)"
    else
      fail "PRINT in mode 6 sent nothing to the queue: $(cat "$tmp/first.err")"
    fi
  else
    echo "the private CUPS scheduler is not running: PRINT is not checked"
  fi

  start=$(date +%s%N)
  wine_run "$work/Exec/Rozurazi.EXE" > /dev/null 2> "$tmp/second.err"
  rc=$?
  took=$((($(date +%s%N) - start) / 1000000))
  [ "$rc" -eq 1 ] || fail "the second start exited $rc, not 1"
  grep -qF 'Whoa!  Only one instance of Rozurazi.EXE at a time.' "$tmp/second.err" ||
    fail "the second start did not say why: $(cat "$tmp/second.err")"
  [ "$took" -ge 1900 ] || fail "the second start gave up after $took ms, not after waiting two seconds"

  # Closed as the window manager closes a window (Wine turns Alt+F4 into the close command).
  xdotool windowfocus --sync "$window" 2> /dev/null
  xdotool key --clearmodifiers alt+F4
  if wait_until 300 sh -c "! kill -0 $first"; then
    wait "$first" || fail "the program exited with an error: $(cat "$tmp/first.err")"
  else
    fail "the program did not close"
    kill "$first" 2> /dev/null
  fi
  if ! cmp "$tmp/expected.txt" "$work/Rozurazi.TXT"; then
    fail "the day was not merged back whole (kept as program-check-merged.txt)"
    cp "$work/Rozurazi.TXT" "${ROZURAZI_SHOT_DIR:-.}/program-check-merged.txt"
  fi
  left=$(find "$work" -maxdepth 1 -type f ! -name 'Rozurazi.*' ! -name 'Dezo*.LST' | wc -l)
  [ "$left" -eq 0 ] || fail "$left report files were left after the close"
else
  fail "the program showed no window: $(cat "$tmp/first.err")"
  kill "$first" 2> /dev/null
fi
[ -f "$work/Exec/Rozurazi.OPT" ] || fail "the program left no options file"
cp "$work/Exec/Rozurazi.OPT" "$tmp/options"

echo "== silent install of version $version over 0.9"
wine_run "$installer" /S || fail "the installer exited with an error"
cmp -s "$tmp/options" "$work/Exec/Rozurazi.OPT" || fail "the install over the older one changed the options file"
wine_run reg query "$key" /v DisplayVersion 2> /dev/null | grep -qF "$version" ||
  fail "the Add/Remove Programs entry does not show $version"

# PRINT in mode 0 (WIN Portrait 9pt) through Qt's Windows printing and the Windows printer
# driver (Wine's PostScript driver) to the same queue: the job's first page, rendered and
# read back by OCR (the driver draws text as outlines), starts with the first checked report.
if [ -S "${CUPS_SERVER:-}" ] && command -v gs > /dev/null 2>&1 && command -v tesseract > /dev/null 2>&1; then
  echo "== PRINT in a WIN mode"
  printf '0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n07\r\n' > "$work/Exec/Rozurazi.OPT"
  first_key=$("$host" catalogue "$tmp/linux" | sed -n 's/^\[x\] //p' | head -n 1)
  rm -f "$queues/rozurazi-raw.out"
  wine_run "$work/Exec/Rozurazi.EXE" > /dev/null 2> "$tmp/win.err" &
  program=$!
  if wait_until 600 xdotool search --onlyvisible --name 'Build :'; then
    window=$(xdotool search --onlyvisible --name 'Build :' | head -n 1)
    xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key --clearmodifiers alt+p
    if wait_until 600 grep -q '^%%EOF' "$queues/rozurazi-raw.out"; then
      gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pnggray -r300 -dFirstPage=1 -dLastPage=1 \
        -sOutputFile="$tmp/win-page.png" "$queues/rozurazi-raw.out"
      # The reading's usual slips in these faces, made on both sides: O for 0, i or l for 1.
      text=$(tesseract "$tmp/win-page.png" - --psm 6 2> /dev/null | tr 'OxilI' '0X111')
      read_key=$(printf '%s' "$first_key" | tr 'OxilI' '0X111')
      case "$text" in
        *"@$read_key"*) ;;
        *) fail "the WIN job's first page does not read @$first_key: $(printf '%s' "$text" | head -n 2)" ;;
      esac
    else
      fail "PRINT in mode 0 sent no finished job to the queue: $(cat "$tmp/win.err")"
    fi
    xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key --clearmodifiers alt+F4
  else
    fail "the program showed no window: $(cat "$tmp/win.err")"
  fi
  wait_until 300 sh -c "! kill -0 $program" || kill "$program" 2> /dev/null
  cp "$work/Exec/Rozurazi.OPT" "$tmp/options"
fi

echo "== the window at 144 dpi"
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f || fail "cannot set 144 dpi"
wine_run "$work/Exec/Rozurazi.EXE" > /dev/null 2> "$tmp/dpi.err" &
program=$!
if wait_until 600 xdotool search --onlyvisible --name 'Build :'; then
  window=$(xdotool search --onlyvisible --name 'Build :' | head -n 1)
  sleep 1
  import -window root "$tmp/shown-144.png" 2> /dev/null
  check_window "$window" 150 "$tmp/shown-144.png"
  cp "$tmp/shown-144.png" "${ROZURAZI_SHOT_DIR:-.}/program-check-144.png" 2> /dev/null

  echo "== an uninstall while the program runs"
  # Run in place (_?=), so that its exit status is its answer, not its copy's start.
  wine_run "$work/Exec/Uninstall.exe" /S "_?=C:\\users\\$user\\BrindlefieldData\\Rozurazi\\Exec" &&
    fail "the uninstaller did not refuse while the program runs"
  [ -f "$work/Exec/Rozurazi.EXE" ] && [ -f "$work/Exec/Uninstall.exe" ] && [ -f "$desktop/Brindlefield DEVEROZI.lnk" ] ||
    fail "the refused uninstall removed files"
  wine_run reg query "$key" > /dev/null 2>&1 || fail "the refused uninstall removed the entry"

  xdotool windowfocus --sync "$window" 2> /dev/null
  xdotool key --clearmodifiers alt+F4
else
  fail "the program showed no window at 144 dpi: $(cat "$tmp/dpi.err")"
fi
wait_until 300 sh -c "! kill -0 $program" || kill "$program" 2> /dev/null
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
cp "$work/Exec/Rozurazi.OPT" "$tmp/options"

echo "== silent uninstall"
wine_run "$work/Exec/Uninstall.exe" /S || fail "the uninstaller exited with an error"
# The uninstaller runs from a copy of itself in the temporary folder: wait for its work.
wait_until 300 sh -c "! test -e '$work/Exec/Uninstall.exe' && ! test -e '$work/Exec/Rozurazi.EXE'" ||
  fail "the uninstaller left the program"
wait_until 100 sh -c "! test -e '$desktop/Brindlefield DEVEROZI.lnk' && ! test -e '$startmenu/Brindlefield DEVEROZI.lnk'" ||
  fail "the uninstaller left a shortcut"
wait_until 100 sh -c "! sh '$run' reg query '$key'" || fail "the uninstaller left the Add/Remove Programs entry"
wine_run reg query 'HKCU\Software\Classes\.DAT\OpenWithProgids' 2> /dev/null | grep -q 'Brindlefield' &&
  fail "the uninstaller left the \"Open with\" entry"
[ -f "$work/Data/Rozurazi.DAT" ] || fail "the uninstaller removed the day's data file"
[ -d "$work/Archive" ] || fail "the uninstaller removed Archive"
cmp -s "$tmp/options" "$work/Exec/Rozurazi.OPT" || fail "the uninstaller removed or changed the options file"
[ -e "$work/Help/A-Report.HLP" ] && fail "the uninstaller left the help texts"

[ "$failed" -eq 0 ] && echo "installed, used, upgraded and uninstalled as a Windows user would"
exit "$failed"
