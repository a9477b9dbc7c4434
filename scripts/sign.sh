#!/usr/bin/env bash
# Signs a Windows program with Authenticode, SHA-256 (the build calls it when SIGN_PKCS12 is set):
#   sign.sh <PKCS#12 file> <password file> <program> [time-stamping URL]
# The program is signed in place. The signing time is SOURCE_DATE_EPOCH, else the last commit's
# time, so that signing again gives the same bytes.
# The password stays in its file: openssl and osslsigncode read it from there, so it is on no
# command line. Any failure is one line on stderr, and the unsigned program is deleted, so that
# none is left where the signed one belongs (the next build links it again).
set -uo pipefail
p12=$1 password_file=$2 program=$3 timestamp_url=${4:-}
partial="$program.signing"

fail() {
  rm -f "$partial" "$program"
  echo "Signing $(basename "$program") failed: $*" >&2
  exit 1
}

for tool in openssl osslsigncode; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/deps.sh installs it)"
done
[ -f "$p12" ] || fail "no certificate file $p12"
[ -f "$password_file" ] || fail "no password file $password_file"

# -legacy: a certificate exported by Windows is often protected with the old PKCS#12 ciphers.
if ! certificate=$(openssl pkcs12 -legacy -in "$p12" -passin "file:$password_file" -nokeys -clcerts 2>&1); then
  case $certificate in
    *"invalid password"*) fail "wrong password in $password_file for $p12" ;;
    *) fail "$p12 is not a PKCS#12 file" ;;
  esac
fi
subject=$(openssl x509 -noout -subject -nameopt oneline <<<"$certificate" 2>/dev/null) ||
  fail "$p12 holds no certificate for its key"
subject=${subject#subject=}
openssl x509 -noout -ext extendedKeyUsage <<<"$certificate" 2>/dev/null | grep -q 'Code Signing' ||
  fail "the certificate of $p12 ($subject) is not for code signing"
openssl x509 -noout -checkend 0 <<<"$certificate" >/dev/null ||
  fail "the certificate of $p12 ($subject) expired on $(openssl x509 -noout -enddate <<<"$certificate" | sed 's/^notAfter=//')"

time=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null)}
[ -n "$time" ] || fail "no signing time: SOURCE_DATE_EPOCH is not set and git gives no last commit"

args=(sign -pkcs12 "$p12" -readpass "$password_file" -h sha256 -time "$time" -in "$program" -out "$partial")
[ -z "$timestamp_url" ] || args+=(-ts "$timestamp_url")
rm -f "$partial"
if ! output=$(osslsigncode "${args[@]}" 2>&1); then
  fail "osslsigncode: $(grep -v '^Failed$' <<<"$output" | head -n 1)"
fi
chmod --reference="$program" "$partial"
mv -f "$partial" "$program"
