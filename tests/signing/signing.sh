#!/usr/bin/env bash
# Signed builds, made during the test run with a throwaway certificate authority; each step is
# one test (CMakeLists.txt says which needs which), all working in the folder <work>:
#   signing.sh ca <work>              the authority, its certificates (PKCS#12) and passwords
#   signing.sh build <work>           a signed build of Setup.exe in a fresh folder <work>/a
#   signing.sh verify <work>          its signature checks out; one changed byte fails
#   signing.sh reproducible <work>    a second signed build in a fresh folder gives the same bytes
#   signing.sh install <work> <wine-run> <wizdriver.exe> <scenario folder>
#                                     the signed Setup.exe installs signed programs and removes them
#   signing.sh switch <work>          a folder built unsigned, then configured to sign, signs
#   signing.sh failures <work>        each signing failure stops the build with its message
set -euo pipefail
step=$1 work=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
ca=$work/ca
# The signing time: the last commit's, as a release takes it; a tree without git (a source
# archive, a machine without it) signs at a fixed time of its own.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 1767225600)}

die() { echo "FAILED: $*" >&2; exit 1; }

# A certificate issued by the authority: <name> <extensions section> <valid from> <valid until>.
issue() {
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=Tarvello test signer $1" 2>/dev/null
  openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in "$1.csr" -out "$1.pem" \
    -extensions "$2" -startdate "$3" -enddate "$4" -notext 2>/dev/null
  openssl rand -hex 16 >"$1.pw"
  openssl pkcs12 -export -in "$1.pem" -inkey "$1.key" -certfile ca.pem -passout "file:$1.pw" -out "$1.p12"
}

make_ca() {
  rm -rf "$ca"
  mkdir -p "$ca"
  cd "$ca"
  cat >ca.cnf <<'EOF'
[ca]
default_ca = throwaway
[throwaway]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
[any_name]
commonName = supplied
[code_signing]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = codeSigning
[web_server]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = serverAuth
EOF
  touch index.txt
  echo 01 >serial
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 7 -subj "/CN=Tarvello test authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
  issue signer code_signing 20000101000000Z 20991231235959Z
  issue expired code_signing 20000101000000Z 20010101000000Z
  issue web web_server 20000101000000Z 20991231235959Z
}

# A signed build of Setup.exe in a fresh folder; the password must appear nowhere in it, nor in
# the build's commands (the log is verbose, so it holds every command line).
signed_build() {
  local dir=$work/$1
  rm -rf "$dir" "$dir.log"
  cmake -S "$src" -B "$dir" --toolchain "$src/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DSIGN_PKCS12="$ca/signer.p12" -DSIGN_PASSWORD_FILE="$ca/signer.pw" >"$dir.log" 2>&1 ||
    { cat "$dir.log"; die "the signed build's configuration failed"; }
  cmake --build "$dir" --target Setup --verbose -j"$(nproc)" >>"$dir.log" 2>&1 || { cat "$dir.log"; die "the signed build failed"; }
  ! grep -rqF "$(cat "$ca/signer.pw")" "$dir" "$dir.log" || die "the password is in the build folder or its log"
}

# osslsigncode accepts the program against the authority: SHA-256, signed at the fixed time.
check_signed() {
  local out time
  out=$(osslsigncode verify -CAfile "$ca/ca.pem" -TSA-CAfile "$ca/ca.pem" -in "$1" 2>&1) || { echo "$out"; die "$1 fails verification"; }
  time=$SOURCE_DATE_EPOCH
  grep -q "Signing time: $(date -u -d "@$time" '+%b %e %H:%M:%S %Y') GMT" <<<"$out" || { echo "$out"; die "$1: signing time is not $time"; }
  grep -q "digest algorithm *: SHA256" <<<"$out" || { echo "$out"; die "$1: digest is not SHA-256"; }
  echo "$1: signed, verified"
}

source "$src/scripts/winpath.sh"

case $step in
  ca) make_ca ;;
  build) signed_build a ;;
  verify)
    check_signed "$work/a/Setup.exe"
    changed=$work/changed-Setup.exe
    cp "$work/a/Setup.exe" "$changed"
    offset=$(( $(stat -c %s "$changed") / 2 ))
    byte=$(od -An -tu1 -j "$offset" -N 1 "$changed")
    printf "\\$(printf %03o $(( byte ^ 0xff )))" | dd of="$changed" bs=1 seek="$offset" conv=notrunc status=none
    ! out=$(osslsigncode verify -CAfile "$ca/ca.pem" -TSA-CAfile "$ca/ca.pem" -in "$changed" 2>&1) ||
      die "a Setup.exe with byte $offset changed still verifies"
    grep -q MISMATCH <<<"$out" || { echo "$out"; die "the changed byte is not what fails verification"; }
    echo "byte $offset changed: verification fails on the digest"
    ;;
  reproducible)
    signed_build b
    cmp "$work/a/Setup.exe" "$work/b/Setup.exe" || die "two signed builds differ"
    echo "two signed builds are identical ($(stat -c %s "$work/a/Setup.exe") bytes)"
    ;;
  install)
    wine_run=$3 driver=$4 scenarios=$5
    copies=$work/installed
    rm -rf "$copies"
    mkdir -p "$copies"
    INSTALLED_COPIES=$(winpath "$copies") "$wine_run" "$driver" "$(winpath "$src/tests/signing/signed_run.txt")" \
      "$(winpath "$work/a/Setup.exe")" "$(winpath "$scenarios");$(winpath "$src/tests/driver/scenarios")"
    check_signed "$copies/Tarvmain.exe"
    check_signed "$copies/UnInst.exe"
    ;;
  switch)
    dir=$work/switched
    rm -rf "$dir"
    configure=(cmake -S "$src" -B "$dir" --toolchain "$src/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel)
    "${configure[@]}" >/dev/null
    cmake --build "$dir" --target Tarvmain >/dev/null
    "${configure[@]}" -DSIGN_PKCS12="$ca/signer.p12" -DSIGN_PASSWORD_FILE="$ca/signer.pw" >/dev/null
    cmake --build "$dir" --target Tarvmain >/dev/null
    check_signed "$dir/payload/files/Tarvmain.exe"
    ;;
  failures)
    # One configuration; each row puts its files (or none) where it names the certificate and
    # the password file, then links and signs the first program.
    dir=$work/failing row=$work/row
    rm -rf "$dir" "$row"
    mkdir -p "$row"
    cmake -S "$src" -B "$dir" --toolchain "$src/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DSIGN_PKCS12="$row/cert.p12" -DSIGN_PASSWORD_FILE="$row/cert.pw" >/dev/null
    program=$dir/payload/files/Tarvmain.exe
    # certificate   password      the build's message
    while read -r p12 password message; do
      rm -f "$row"/* "$program"
      [ "$p12" = - ] || cp "$ca/$p12" "$row/cert.p12"
      [ "$password" = - ] || cp "$ca/$password" "$row/cert.pw"
      if out=$(cmake --build "$dir" --target Tarvmain 2>&1); then
        die "$p12 with $password: the build did not stop"
      fi
      grep -qF "Signing Tarvmain.exe failed: $message" <<<"$out" || { echo "$out"; die "$p12 with $password: not the message \"$message\""; }
      [ ! -e "$program" ] || die "$p12 with $password: an unsigned Tarvmain.exe is left"
      echo "$p12 with $password: $(grep -F 'failed:' <<<"$out")"
    done <<EOF
signer.p12   web.pw       wrong password in $row/cert.pw for $row/cert.p12
-            signer.pw    no certificate file $row/cert.p12
signer.p12   -            no password file $row/cert.pw
web.p12      web.pw       the certificate of $row/cert.p12 (CN = Tarvello test signer web) is not for code signing
expired.p12  expired.pw   the certificate of $row/cert.p12 (CN = Tarvello test signer expired) expired on Jan  1 00:00:00 2001 GMT
EOF
    ;;
  *) die "unknown step $step" ;;
esac
