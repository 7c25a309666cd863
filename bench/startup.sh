#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of converting one small file: braxel against the raw codec loop ("limit", one
# PNG -> JPEG through libpng and libjpeg), ImageMagick's convert and GraphicsMagick. Prints the
# instruction counts (valgrind's callgrind, repeatable whatever the machine's load) and the wall
# times (hyperfine). Usage: bench/startup.sh [build folder]
# Environment: KIT (folder with limit.c; default /work/shared/bench), LIMIT (the loop's binary,
# built when missing; default /tmp/bench/bin/limit), RUNS (hyperfine runs, default 200).
set -euo pipefail
build="${1:-build}"
braxel="$(cd "$build" && pwd)/bin/braxel"
KIT=${KIT:-/work/shared/bench}
LIMIT=${LIMIT:-/tmp/bench/bin/limit}
RUNS=${RUNS:-200}
if [ ! -x "$LIMIT" ]; then
  mkdir -p "$(dirname "$LIMIT")"
  gcc -O2 -o "$LIMIT" "$KIT/limit.c" -ljpeg -lpng -ltiff -lz
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/l"
gm convert -size 64x64 gradient:red-blue "$work/small.png"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
"$braxel" --version >/dev/null
commands=(
  "$braxel /S $work/small.png /T $work/b.jpg"
  "$braxel --threads 1 /S $work/small.png /T $work/b1.jpg"
  "$LIMIT p2j $work/l $work/small.png"
  "convert-im6.q16 $work/small.png $work/i.jpg"
  "gm convert $work/small.png $work/g.jpg"
)
if command -v valgrind >/dev/null; then
  echo "| Command | Instructions |"
  echo "|:---|---:|"
  for c in "${commands[@]}"; do
    # shellcheck disable=SC2086
    refs=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $c 2>&1 | sed -n 's/.*refs: *//p')
    echo "| \`${c//$work\//}\` | $refs |"
  done
  echo
fi
hyperfine -N --warmup 20 --runs "$RUNS" --export-markdown "$work/startup.md" "${commands[@]}" >/dev/null
sed "s|$work/||g; s|$braxel|braxel|g; s|$LIMIT|limit|g" "$work/startup.md"
