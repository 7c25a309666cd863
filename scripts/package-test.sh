#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree, checks it with lintian, installs it, runs the
# installed program on the demo data, checks the desktop entry, the AppStream description, the
# job-file type, the manual page, the completion and the help pages, then removes the package and
# checks that nothing is left.
#
#   scripts/package-test.sh [BUILD_DIR]
#
# PACKAGE_TEST_MODE chooses how the package is installed:
#   root (default)  dpkg --root into a temporary tree; no root rights needed, the machine is untouched
#   apt             apt-get install ./braxel_*.deb on this machine and apt-get purge afterwards
#                   (as root or through sudo; CI uses it on its clean machine)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
mode=${PACKAGE_TEST_MODE:-root}
work=$(mktemp -d)
installed=""
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

fail() {
  echo "package-test: FAIL: $*" >&2
  exit 1
}
step() { echo "package-test: $*"; }

cleanup() {
  if [[ -n "$installed" && "$mode" == apt ]]; then
    $sudo apt-get purge -y -q braxel >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli update-mime-database man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

step "building the package"
rm -f "$build"/braxel_*.deb
cmake --build "$build" -j "${JOBS:-2}" >/dev/null
(cd "$build" && cpack -G DEB >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$(ls "$build"/braxel_*.deb)
[[ -f "$deb" ]] || fail "no package was built"
step "built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

step "control fields"
control=$(dpkg-deb -f "$deb")
grep -qx "Section: graphics" <<<"$control" || fail "section is not graphics"
grep -q "^Depends: .*libc6" <<<"$control" || fail "no dependencies from the shared libraries"
grep -q "libqt6widgets6" <<<"$control" || fail "the desktop program's Qt is not a dependency"

step "lintian"
lintian_out=$(lintian --fail-on error "$deb" 2>&1) || { echo "$lintian_out"; fail "lintian reports errors"; }
grep -v "running with root privileges" <<<"$lintian_out" | sed '/^$/d; s/^/  /' || true

# Install.
if [[ "$mode" == apt ]]; then
  step "apt-get install ./$(basename "$deb")"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -q "$deb" >/dev/null || fail "apt-get install failed"
  installed=1
  root=""
else
  step "dpkg --root into a temporary tree"
  root="$work/root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg_root=(dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null)
  # Dependencies are the host's libraries: the tree holds the package alone.
  "${dpkg_root[@]}" -i "$deb" >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; fail "dpkg -i failed"; }
  installed=1
fi
usr="$root/usr"
[[ -x "$usr/bin/braxel" && -x "$usr/bin/braxel-gui" ]] || fail "programs not installed"

step "the installed programs"
# (Outputs are captured before grep reads them: grep -q in a pipe would cut the writer short.)
grep -q "^braxel " <<<"$("$usr/bin/braxel" --version)" || fail "braxel --version"
grep -q "/S path" <<<"$("$usr/bin/braxel" --help)" || fail "braxel --help"
! grep -qi "libqt" <<<"$(ldd "$usr/bin/braxel")" || fail "the command-line program links Qt"
! grep -q "not found" <<<"$(ldd "$usr/bin/braxel-gui" "$usr"/lib/braxel/*.so)" || fail "a library is missing"

step "converting the demo data"
home="$work/home"
mkdir -p "$home"
demo="$usr/share/braxel/Demo Data"
inputs=$(find "$demo" -maxdepth 1 -type f | wc -l)
[[ "$inputs" -ge 5 ]] || fail "the demo data has $inputs files"
run() { env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 "$usr/bin/braxel" "$@"; }
run /S "$demo/*.*" /F -1 /T "$work/out/*.png" /L "$work/demo.log" || { cat "$work/demo.log"; fail "the demo conversion failed"; }
outputs=$(find "$work/out" -name '*.png' | wc -l)
[[ "$outputs" -eq "$inputs" ]] || fail "$inputs demo files gave $outputs outputs"
grep -q "Conversion Successful" "$work/demo.log" || fail "no report in the log file"
[[ -d "$home/.local/share/Tarnwell, Inc/Braxel/Demo Data" ]] || fail "the demo data was not copied to the user's folder"
run /S "$demo/*.png" /T "$work/small/*.png" /P 2 /a 64 /b 0 /c 2 || fail "the resize process failed"
[[ -n "$(find "$work/small" -name '*.png')" ]] || fail "the resize process wrote nothing"
# A photo format there and back (WebP: its codec may live in a module the program loads).
run /S "$demo/sunrise.png" /T "$work/photo/sunrise.webp" /C 15 && run /S "$work/photo/sunrise.webp" /T "$work/photo/back.png" ||
  fail "the WebP conversion failed"
[[ -s "$work/photo/back.png" ]] || fail "the WebP conversion wrote nothing"

step "desktop entry, AppStream description, job-file type, icons"
desktop-file-validate "$usr/share/applications/com.tarnwell.Braxel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/com.tarnwell.Braxel.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
mkdir -p "$work/mime/packages"
cp "$usr/share/mime/packages/com.tarnwell.Braxel.xml" "$work/mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" >"$work/mime.txt" 2>&1 || true
cat "$work/mime.txt"
[[ ! -s "$work/mime.txt" ]] || fail "update-mime-database complained"
grep -q "application/x-braxel-job:\*\.bxj" "$work/mime/globs2" || fail "*.bxj is not application/x-braxel-job"
for size in 16 22 24 32 48 64 128 256 512; do
  [[ -s "$usr/share/icons/hicolor/${size}x${size}/apps/com.tarnwell.Braxel.png" ]] || fail "no ${size} pixel icon"
done
[[ -s "$usr/share/icons/hicolor/scalable/apps/com.tarnwell.Braxel.svg" ]] || fail "no scalable icon"
grep -qx "Exec=/usr/bin/braxel --automation" "$usr/share/dbus-1/services/com.tarnwell.Braxel.service" ||
  fail "the D-Bus activation file does not start /usr/bin/braxel"

step "manual pages, completion, help pages"
grep -q "SPECIAL PROCESSES" <<<"$(MANWIDTH=100 MANPAGER=cat man -l "$usr/share/man/man1/braxel.1.gz" 2>/dev/null)" ||
  fail "man -l braxel.1.gz"
# man finds the page by name in the installed tree.
grep -q "batch image converter" <<<"$(MANWIDTH=100 MANPAGER=cat man -M "$usr/share/man" braxel 2>/dev/null)" ||
  fail "man -M $usr/share/man braxel"
if [[ "$mode" == apt ]]; then
  if [[ -e /usr/share/man/man1/braxel.1.gz ]]; then
    grep -q "batch image converter" <<<"$(MANWIDTH=100 MANPAGER=cat man braxel 2>/dev/null)" || fail "man braxel"
  else
    echo "  this system's dpkg leaves out manual pages (path-exclude): man braxel not tried"
  fi
fi
bash -c "source '$usr/share/bash-completion/completions/braxel' && complete -p braxel" >/dev/null ||
  fail "the bash completion does not register"
for page in index command-line main-window special-processes troubleshooting; do
  [[ -s "$usr/share/braxel/help/$page.html" ]] || fail "help page $page.html missing"
done
[[ -s "$usr/share/braxel/help/pictures/before.jpg" ]] || fail "no pictures in the help"

step "removing the package"
if [[ "$mode" == apt ]]; then
  $sudo apt-get purge -y -q braxel >/dev/null || fail "apt-get purge failed"
  installed=""
  ! dpkg-query -W braxel >/dev/null 2>&1 || [[ "$(dpkg-query -W -f='${Status}' braxel)" != *installed* ]] ||
    fail "still installed"
  for path in /usr/bin/braxel /usr/bin/braxel-gui /usr/lib/braxel /usr/share/braxel \
      /usr/share/applications/com.tarnwell.Braxel.desktop /usr/share/dbus-1/services/com.tarnwell.Braxel.service; do
    [[ ! -e "$path" ]] || fail "$path is left after removal"
  done
else
  "${dpkg_root[@]}" --purge braxel >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; fail "dpkg --purge failed"; }
  installed=""
  left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
    -not -path './var/lib/dpkg/*')
  [[ -z "$left" ]] || { echo "$left"; fail "files are left after removal"; }
fi
step "PASS"
