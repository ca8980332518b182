#!/usr/bin/env bash
# The set-up on a machine that has nothing: a package manager that answers that no package is
# installed and records what it is asked for. The program's set-up asks for nothing the tests
# alone need; neither set-up asks for an FTP server package; the tests' set-up unpacks both
# servers into build-peers/ of the clone.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A copy of the script in a clone of its own, so that build-peers/ lands in the work folder.
mkdir -p "$work/clone/scripts" "$work/bin"
cp "$source_dir/scripts/install-deps" "$work/clone/scripts/"

cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
# apt-get: install and update are recorded; download makes a package holding one executable
# at usr/sbin/NAME, as the servers' packages do.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
echo "$*" >>"$RECORD"
case "$*" in
  *download*)
    name="${*: -1}"
    tree="$(mktemp -d)"
    mkdir -p "$tree/usr/sbin" "$tree/DEBIAN"
    printf '#!/bin/sh\n' >"$tree/usr/sbin/$name"
    chmod +x "$tree/usr/sbin/$name"
    printf 'Package: %s\nVersion: 1.0\nArchitecture: all\nMaintainer: t <t@t>\nDescription: t\n' \
      "$name" >"$tree/DEBIAN/control"
    dpkg-deb -b "$tree" "./${name}_1.0_all.deb" >/dev/null
    rm -rf "$tree"
    ;;
esac
EOF
# Whoever runs the test, the script goes through the stubs.
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
chmod +x "$work/bin/"*

run_setup() {
  export RECORD="$work/record-$1"
  : >"$RECORD"
  PATH="$work/bin:$PATH" bash "$work/clone/scripts/install-deps" ${2:-} >/dev/null
}

asked_for() { # record package
  grep '^install' "$1" | tr ' ' '\n' | grep -qx -- "$2"
}

test_only=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3-pyftpdlib python3-openssl
  libimage-exiftool-perl xvfb graphicsmagick libvips-tools libjpeg-turbo-progs argyll-ref
  libgs-common rawtherapee-data icc-profiles-free)
servers=(vsftpd pure-ftpd)

run_setup run
for p in qt6-base-dev libcurl4-openssl-dev libgraphicsmagick++1-dev liblcms2-dev g++; do
  asked_for "$work/record-run" "$p" || fail "make run's set-up does not ask for $p"
done
for p in "${test_only[@]}" "${servers[@]}"; do
  ! asked_for "$work/record-run" "$p" || fail "make run's set-up asks for $p"
done
! grep -q download "$work/record-run" || fail "make run's set-up fetches a server"
[ ! -e "$work/clone/build-peers" ] || fail "make run's set-up unpacks the tests' servers"

run_setup test test
for p in "${test_only[@]}" qt6-base-dev; do
  asked_for "$work/record-test" "$p" || fail "make test's set-up does not ask for $p"
done
for p in "${servers[@]}"; do
  ! asked_for "$work/record-test" "$p" || fail "make test's set-up installs $p"
  [ -x "$work/clone/build-peers/$p/usr/sbin/$p" ] || fail "$p is not unpacked in the clone"
done

echo "PASS"
