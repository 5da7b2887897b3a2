#!/bin/sh
# Writes the manual page of rozurazi-tool from the tool's own --help, so that the page lists
# and describes exactly the commands the tool takes, with the sections of BODY (roff) around
# them.
#   tool-manpage.sh TOOL VERSION DATE BODY OUT
set -eu
tool=$1 version=$2 date=$3 body=$4 out=$5

"$tool" --help > "$out.help"
{
  printf '.TH ROZURAZI\\-TOOL 1 "%s" "rozurazi %s" "User Commands"\n' "$date" "$version"
  printf '.SH NAME\nrozurazi\\-tool \\- the command\\-line companion of rozurazi\n'
  # The --help text: "usage: NAME SYNOPSIS" and more synopsis lines "       NAME ...", a line
  # "The commands:", then for each command a line "  NAME COMMAND ARGUMENTS" and its
  # description in lines indented by six spaces.
  awk '
    function roff(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); sub(/^[.'"'"']/, "\\\\\\&&", s); return s }
    function synopsis(s,   rest) {
      rest = s; sub(/^[^ ]+ */, "", rest)
      print ".B " roff(name); if (rest != "") print roff(rest); print ".br"
    }
    function flush() { if (text != "") print roff(text); text = "" }
    NR == 1 {
      if ($1 != "usage:") { print "unexpected --help text: " $0 > "/dev/stderr"; exit 1 }
      name = $2
      line = $0; sub(/^usage: +/, "", line)
      print ".SH SYNOPSIS"; synopsis(line)
      next
    }
    !commands && /^ +[^ ]/ && $1 == name { line = $0; sub(/^ +/, "", line); synopsis(line); next }
    !commands && /^$/ { next }
    !commands && $0 == "The commands:" {
      # BODY up to its line ".\\\" COMMANDS", the commands, then the rest of BODY.
      while ((getline line < body) > 0) { if (line == ".\\\" COMMANDS") break; print line }
      print ".SH COMMANDS"; print ".nh"; print ".ad l"
      commands = 1
      next
    }
    !commands { print "unexpected --help line: " $0 > "/dev/stderr"; exit 1 }
    /^$/ { next }
    /^  [^ ]/ {
      flush()
      if ($1 != name || NF < 2) { print "unexpected --help line: " $0 > "/dev/stderr"; exit 1 }
      command = $2
      $1 = ""; $2 = ""; sub(/^ +/, "")
      print ".TP"; print "\\fB" roff(command) "\\fR" ($0 == "" ? "" : " " roff($0))
      count++
      next
    }
    /^      [^ ]/ { line = $0; sub(/^ +/, "", line); text = (text == "" ? line : text " " line); next }
    { print "unexpected --help line: " $0 > "/dev/stderr"; exit 1 }
    END {
      if (!commands || count == 0) { print "no command in the --help text" > "/dev/stderr"; exit 1 }
      flush(); print ".hy"; print ".ad b"; while ((getline line < body) > 0) print line
    }
  ' body="$body" "$out.help"
} > "$out.tmp"
rm -f "$out.help"
mv "$out.tmp" "$out"
