#!/bin/sh
# Signs Windows program files and installers in place with osslsigncode (Authenticode,
# SHA-256, with a time stamp when ROZURAZI_SIGN_TIMESTAMP names a server), with the
# certificate and key of a PKCS#12 file whose password is read from a file: the password is
# never on a command line or in a log.
#   sign.sh PKCS12 PASSWORD_FILE FILE...
set -eu
pkcs12=${1:?PKCS#12 file}
password=${2:?password file}
shift 2
for file in "$@"; do
  signed="$file.signed"
  rm -f "$signed"
  set -- -pkcs12 "$pkcs12" -readpass "$password" -h sha256 -n "Rozurazi" -i "https://www.brindlefield.com/rozurazi"
  if [ -n "${ROZURAZI_SIGN_TIMESTAMP:-}" ]; then set -- "$@" -ts "$ROZURAZI_SIGN_TIMESTAMP"; fi
  if ! osslsigncode sign "$@" -in "$file" -out "$signed" > "$signed.log" 2>&1; then
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    echo "sign.sh: cannot sign $file" >&2
    exit 1
  fi
  rm -f "$signed.log"
  mv "$signed" "$file"
done
