#!/bin/sh
# Signing as the release build does it (packaging/windows/sign.sh), with a throwaway
# self-signed certificate made here: each file carries a signature that verifies against it.
#   sign-check.sh SIGN_SCRIPT FILE...
set -u
sign=${1:?sign.sh}
shift
for tool in osslsigncode openssl; do
  command -v "$tool" > /dev/null 2>&1 || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Rozurazi test signer/O=Brindlefield" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$tmp/key.pem" -out "$tmp/cert.pem" > /dev/null 2>&1 || exit 1
head -c 18 /dev/urandom | base64 > "$tmp/password"
openssl pkcs12 -export -inkey "$tmp/key.pem" -in "$tmp/cert.pem" -passout "file:$tmp/password" \
  -out "$tmp/test.p12" || exit 1
for file in "$@"; do
  copy="$tmp/$(basename "$file")"
  cp "$file" "$copy"
  osslsigncode verify -in "$copy" > /dev/null 2>&1 && { echo "FAIL: $file is signed before signing"; failed=1; }
  sh "$sign" "$tmp/test.p12" "$tmp/password" "$copy" 2> "$tmp/sign.err" || { cat "$tmp/sign.err"; failed=1; continue; }
  grep -qF "$(cat "$tmp/password")" "$tmp/sign.err" && { echo "FAIL: the password reached the log"; failed=1; }
  if ! osslsigncode verify -CAfile "$tmp/cert.pem" -in "$copy" > "$tmp/verify.out" 2>&1 ||
    ! grep -q 'Signature verification: ok' "$tmp/verify.out"; then
    echo "FAIL: the signature of $(basename "$file") does not verify:"
    cat "$tmp/verify.out"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "signed and verified: $*"
exit "$failed"
