#!/bin/sh
# Writes the manual page of rozurazi-tool from the tool's own --help, so that the page lists
# exactly the commands the tool takes, with the sections of BODY (roff) around them.
#   tool-manpage.sh TOOL VERSION DATE BODY OUT
set -eu
tool=$1 version=$2 date=$3 body=$4 out=$5

"$tool" --help > "$out.help"
{
  printf '.TH ROZURAZI\\-TOOL 1 "%s" "rozurazi %s" "User Commands"\n' "$date" "$version"
  printf '.SH NAME\nrozurazi\\-tool \\- the command\\-line companion of rozurazi\n'
  # The --help text: "usage: NAME SYNOPSIS", then one line "  NAME COMMAND ARGUMENTS" each.
  awk '
    function roff(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); sub(/^[.'"'"']/, "\\\\\\&&", s); return s }
    NR == 1 {
      if ($1 != "usage:") { print "unexpected --help text: " $0 > "/dev/stderr"; exit 1 }
      name = $2
      $1 = ""; $2 = ""; sub(/^ +/, "")
      print ".SH SYNOPSIS"; print ".B " roff(name); print roff($0); print ".br"
      print ".B " roff(name) " \\-\\-help"
      next
    }
    # BODY up to its line ".\\\" COMMANDS", the commands, then the rest of BODY.
    NR == 2 {
      while ((getline line < body) > 0) { if (line == ".\\\" COMMANDS") break; print line }
      print ".SH COMMANDS"; print ".nh"; print ".ad l"
    }
    {
      sub(/^ +/, "")
      if ($1 != name || NF < 2) { print "unexpected --help line: " $0 > "/dev/stderr"; exit 1 }
      command = $2
      $1 = ""; $2 = ""; sub(/^ +/, "")
      print ".TP"; print ".B " roff(command)
      print ($0 == "" ? "(no arguments)" : roff($0))
    }
    END { print ".hy"; print ".ad b"; while ((getline line < body) > 0) print line }
  ' body="$body" "$out.help"
} > "$out.tmp"
rm -f "$out.help"
mv "$out.tmp" "$out"
