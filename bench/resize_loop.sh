#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A folder of JPEG photos made half size, one program start per file: `braxel /P 2` (bicubic,
# width and height from the corpus's dims.txt) against the same loop of `vipsthumbnail`, both
# writing JPEG quality 75, timed with hyperfine.
# Usage: bench/resize_loop.sh [build folder] [corpus folder (default /tmp/bench/corpus)]
# The corpus comes from the shared corpus maker (jpg/pNNN.jpg and dims.txt "stem w h halfw halfh").
set -euo pipefail
build="${1:-build}"
corpus="${2:-/tmp/bench/corpus}"
braxel="$(cd "$build" && pwd)/bin/braxel"
[[ -f "$corpus/dims.txt" ]] || { echo "no corpus in $corpus: run the corpus maker first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/braxel" "$work/vips"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
"$braxel" --version >/dev/null

# One command per file, written out so that the timed loops run no awk or arithmetic.
while read -r stem w h hw hh; do
  echo "\"$braxel\" /S \"$corpus/jpg/$stem.jpg\" /T \"$work/braxel/$stem.jpg\" /P 2 /a $hw /b $hh /c 2"
done <"$corpus/dims.txt" >"$work/braxel.sh"
while read -r stem w h hw hh; do
  echo "vipsthumbnail \"$corpus/jpg/$stem.jpg\" -s ${hw}x${hh} -o \"$work/vips/%s.jpg[Q=75]\""
done <"$corpus/dims.txt" >"$work/vips.sh"

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-markdown "$work/loop.md" \
  -n "braxel /P 2 (bicubic) x $(wc -l <"$corpus/dims.txt")" "bash $work/braxel.sh" \
  -n "vipsthumbnail x $(wc -l <"$corpus/dims.txt")" "bash $work/vips.sh" >/dev/null
cat "$work/loop.md"
# The outputs: sizes as asked, and how far apart the two programs' pictures are.
read -r stem w h hw hh <"$corpus/dims.txt"
echo
echo "$stem: braxel $(identify-im6.q16 -format '%wx%h' "$work/braxel/$stem.jpg"), vipsthumbnail" \
  "$(identify-im6.q16 -format '%wx%h' "$work/vips/$stem.jpg"), PSNR between them" \
  "$(compare-im6.q16 -metric PSNR "$work/braxel/$stem.jpg" "$work/vips/$stem.jpg" null: 2>&1) dB"
