#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Braxel needs to build, test, fuzz and benchmark.
# Idempotent: does nothing (and prints nothing) when all packages are present.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config git locales
  # imaging libraries
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libgif-dev libimagequant-dev
  libopenjp2-7-dev libgraphicsmagick1-dev libcairo2-dev
  libwebp-dev libavif-dev libheif-dev libjxl-dev
  # GUI and automation (D-Bus)
  qt6-base-dev dbus dbus-x11 dbus-daemon libglib2.0-bin libsystemd-dev
  # tests, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev llvm
  graphicsmagick imagemagick libvips-tools libimage-exiftool-perl hyperfine valgrind file e2fsprogs
  parallel
  webp libavif-bin libheif-examples libjxl-tools emf2svg fonts-dejavu-core
  xvfb xauth xdotool
  # time zones of the scheduler tests
  tzdata
  # the package, its desktop files, icons, manual pages and completion, and their checks
  dpkg-dev fakeroot lintian desktop-file-utils appstream shared-mime-info librsvg2-bin man-db groff-base
  bash-completion
)

# The tests check that stored numbers mean the same under a locale whose decimal separator is ",".
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  local sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && { ensure_test_locale; exit 0; }

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Refresh the package lists only when an install fails on stale ones.
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null; then
  $sudo apt-get update -q >/dev/null
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
ensure_test_locale
