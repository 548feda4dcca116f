#!/usr/bin/env bash
# The TFTP tests run two servers, tftpd-hpa and atftpd. Their Debian packages
# conflict, so tftpd-hpa is installed (scripts/deps-extra.txt) and atftpd is
# unpacked from its package into a folder of the build: fetch-atftpd.sh DIR
# leaves DIR/usr/sbin/atftpd. Its libraries come with the installed packages.
set -euo pipefail
dest=${1:?usage: fetch-atftpd.sh DIR}
[ -x "$dest/usr/sbin/atftpd" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download atftpd >/dev/null 2>&1 || { apt-get update -qq && apt-get download atftpd >/dev/null; }
mkdir -p "$dest"
dpkg-deb -x atftpd_*.deb "$dest"
