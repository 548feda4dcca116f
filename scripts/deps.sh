#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libwxgtk3.2-dev zlib1g-dev libisal-dev
  # The popups' grab of keyboard and pointer calls the GUI toolkit itself.
  libgtk-3-dev
  # GTK draws its theme's check marks and arrows from SVG files; without the
  # loader (only recommended by GTK, and recommends are not installed) the
  # program warns at start and check boxes lose their marks.
  librsvg2-common
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  # llvm-symbolizer: sanitizer reports name their functions, and the leak
  # suppressions, which match by function name, take effect.
  llvm
  python3 libxml2-utils socat
  xvfb xauth
)
# Further packages of the test run (outside tools that check our output).
if [ -f "$(dirname "$0")/deps-extra.txt" ]; then
  while read -r p; do
    [ -n "$p" ] && [ "${p#\#}" = "$p" ] && packages+=("$p")
  done < "$(dirname "$0")/deps-extra.txt"
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
