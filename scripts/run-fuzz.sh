#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz and runs each for N seconds (default 30)
# from the seeds of its format. Crashes are written to build-fuzz/artifacts/ and fail the run.
# FUZZ_TARGETS (names, blank-separated) runs only those targets.
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRAXEL_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRAXEL_FUZZ=ON -DBRAXEL_GUI=OFF -DBRAXEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target braxel_fuzzers

seeds=$build/seeds
rm -rf "$seeds"
"$build/bin/fuzz_make_seeds" "$seeds"
# Variants Braxel does not write itself (run-length BMPs, OS/2 and 16-bit BMPs, progressive JPEG,
# interlaced PNG and GIF, tiled TIFF), when ImageMagick is present.
if command -v convert-im6.q16 >/dev/null; then
  src="$seeds/8/seed-20"
  im() { convert-im6.q16 "$src" "$@" 2>/dev/null || true; }
  im -colors 16 -type palette -compress rle "bmp3:$seeds/2/im-rle4"
  im -colors 100 -type palette -compress rle "bmp3:$seeds/2/im-rle8"
  im -alpha off "bmp2:$seeds/2/im-os2"
  im -alpha off -define bmp:subtype=RGB565 "bmp:$seeds/2/im-565"
  im "bmp:$seeds/2/im-v5"
  im -interlace line "jpg:$seeds/1/im-progressive"
  im -colorspace cmyk "jpg:$seeds/1/im-cmyk"
  im -interlace line "png:$seeds/8/im-interlaced"
  im -depth 16 "png:$seeds/8/im-16"
  im -colors 8 -interlace gif "gif:$seeds/4/im-interlaced"
  im -define tiff:tile-geometry=16x16 "tif:$seeds/3/im-tiled"
  im -colorspace cmyk "tif:$seeds/3/im-cmyk"
  im -colors 8 -type Palette -compress RLE "tga:$seeds/10/im-palette-rle"
fi
if command -v gm >/dev/null; then
  src="$seeds/8/seed-20"
  gmc() { gm convert "$src" "$@" 2>/dev/null || true; }
  gmc -monochrome "pcx:$seeds/7/gm-mono"
  gmc "ras:$seeds/9/gm-alpha"
  gmc -monochrome "ras:$seeds/9/gm-mono"
  gmc -type Grayscale "tga:$seeds/10/gm-grey"
fi
# Files of the photo formats' own tools (lossy, lossless, with alpha, animated), when installed.
tool() { "$@" >/dev/null 2>&1 || true; }
png="$seeds/8/seed-20" frames=("$seeds/8/seed-14" "$seeds/8/seed-17" "$seeds/8/seed-20")
cp "$png" "$build/seed.png" && png="$build/seed.png"
for i in 0 1 2; do cp "${frames[$i]}" "$build/frame$i.png"; frames[$i]="$build/frame$i.png"; done
if command -v cwebp >/dev/null; then
  tool cwebp -quiet -q 80 "$png" -o "$seeds/15/cwebp-lossy.webp"
  tool cwebp -quiet -lossless -exact "$png" -o "$seeds/15/cwebp-lossless.webp"
  tool img2webp -lossless "${frames[@]}" -o "$seeds/15/img2webp-animation.webp"
fi
if command -v avifenc >/dev/null; then
  tool avifenc -j 1 -y 420 "$png" "$seeds/16/avifenc-420.avif"
  tool avifenc -j 1 -d 10 "$png" "$seeds/16/avifenc-10bit.avif"
  tool avifenc -j 1 --lossless "${frames[@]}" "$seeds/16/avifenc-sequence.avif"
fi
if command -v heif-enc >/dev/null; then
  mkdir -p "$seeds/17"
  tool heif-enc -q 80 "$png" -o "$seeds/17/heif-enc.heic"
  tool heif-enc -q 95 "${frames[@]}" -o "$seeds/17/heif-enc-collection.heic"
fi
if command -v cjxl >/dev/null; then
  tool cjxl -d 1 "$png" "$seeds/18/cjxl-lossy.jxl"
  tool cjxl -d 0 "$png" "$seeds/18/cjxl-lossless.jxl"
fi

# The format codes whose seeds each target starts from.
declare -A formats=([fuzz_jpeg]=1 [fuzz_bmp]=2 [fuzz_tiff]=3 [fuzz_gif]=4 [fuzz_png]=8 \
  [j2k_fuzz]=6 [pcx_fuzz]=7 [ras_fuzz]=9 [tga_fuzz]=10 [ico_fuzz]="12 13" [ani_fuzz]=14 \
  [emf_fuzz]=5 [wmf_fuzz]=11 [fuzz_webp]=15 [fuzz_avif]=16 [fuzz_heic]=17 [fuzz_jxl]=18)
mkdir -p "$build/artifacts"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
for target in "$build"/bin/fuzz_* "$build"/bin/*_fuzz; do
  [[ -x "$target" ]] || continue
  name=$(basename "$target")
  [[ "$name" == fuzz_make_seeds ]] && continue
  [[ -n "${FUZZ_TARGETS:-}" && " $FUZZ_TARGETS " != *" $name "* ]] && continue
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  for code in ${formats[$name]:-}; do
    if [[ -d "$seeds/$code" ]]; then cp -n "$seeds/$code"/* "$corpus"/ 2>/dev/null || true; fi
  done
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$corpus" 2>"$build/$name.log"; then
    echo "!! $name found a problem; see $build/$name.log and $build/artifacts/" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$build/$name.log" | tail -n 2
  fi
done
exit $status
