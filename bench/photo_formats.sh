#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# JPEG -> WebP and JPEG -> AVIF for the 40-photo benchmark corpus: braxel (one process for the
# folder) against loops of the libraries' own encoders (cwebp, avifenc) at the same settings and
# a `vips copy` loop. Every round runs each command of a format once (the order reversed every
# other round); the table gives medians of wall and CPU seconds, the ratio to braxel's wall time
# (median over rounds of the paired ratio), the ratio of the CPU medians and the output size.
# The raw figures stay in $OUT.tsv. Results: bench/RESULTS.md.
#
# Environment: CORPUS (default /tmp/bench/corpus, made by make-corpus.sh), BRAXEL (default
# build/bin/braxel), OUT (default /tmp/bench/out/photo), ROUNDS (default 3), FORMATS ("webp avif").
set -euo pipefail
CORPUS=${CORPUS:-/tmp/bench/corpus}
BRAXEL=${BRAXEL:-$PWD/build/bin/braxel}
OUT=${OUT:-/tmp/bench/out/photo}
ROUNDS=${ROUNDS:-3}
FORMATS=${FORMATS:-webp avif}
for tool in cwebp avifenc vips /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[[ -d "$CORPUS/jpg" ]] || { echo "no corpus in $CORPUS: run make-corpus.sh" >&2; exit 1; }
export CORPUS BRAXEL OUT

# name|command; quality 75 everywhere. AVIF: 4:2:0, quantizer 16, speed 6, two threads, as
# braxel writes it at quality 75; vips runs libheif's AV1 encoder with its own defaults.
commands() {
  case "$1" in
    webp) cat <<'EOF'
braxel|"$BRAXEL" /S "$CORPUS/jpg/*.jpg" /T "$OUT/*.webp" /4 75
cwebp loop|for f in "$CORPUS"/jpg/*.jpg; do cwebp -quiet -q 75 "$f" -o "$OUT/$(basename "$f" .jpg).webp"; done
vips copy loop|for f in "$CORPUS"/jpg/*.jpg; do vips copy "$f" "$OUT/$(basename "$f" .jpg).webp[Q=75]"; done
EOF
    ;;
    avif) cat <<'EOF'
braxel|"$BRAXEL" /S "$CORPUS/jpg/*.jpg" /T "$OUT/*.avif" /4 75
avifenc loop|for f in "$CORPUS"/jpg/*.jpg; do avifenc -j 2 -s 6 --min 16 --max 16 -y 420 "$f" "$OUT/$(basename "$f" .jpg).avif" >/dev/null; done
vips copy loop|for f in "$CORPUS"/jpg/*.jpg; do vips copy "$f" "$OUT/$(basename "$f" .jpg).avif[Q=75]"; done
EOF
    ;;
  esac
}

results=$OUT.tsv
mkdir -p "$(dirname "$OUT")"
: >"$results"
for format in $FORMATS; do
  mapfile -t lines < <(commands "$format")
  for ((round = 0; round < ROUNDS; round++)); do
    order=("${lines[@]}")
    if ((round % 2)); then mapfile -t order < <(printf '%s\n' "${lines[@]}" | tac); fi
    for line in "${order[@]}"; do
      name=${line%%|*}
      command=${line#*|}
      rm -rf "$OUT" && mkdir -p "$OUT"
      timing=$(/usr/bin/time -f '%e %U %S' bash -c "$command" 2>&1 >/dev/null | tail -n 1)
      files=$(find "$OUT" -name "*.$format" | wc -l)
      bytes=$(du -sb "$OUT" | cut -f1)
      echo "$format|$name|$round|$timing|$files|$bytes" >>"$results"
    done
  done
done

echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $ROUNDS rounds"
echo
echo "| Conversion | Command | Wall (median) | CPU (median) | Wall ratio | CPU ratio | Files | Output |"
echo "|---|---|---|---|---|---|---|---|"
awk -F'|' '
  { split($4, t, " "); key = $1 "|" $2; wall[key, $3] = t[1]; cpu[key, $3] = t[2] + t[3];
    files[key] = $5; bytes[key] = $6; if (!(key in seen)) { seen[key] = 1; order[n++] = key }
    rounds = ($3 + 1 > rounds) ? $3 + 1 : rounds }
  function median(a, m,   i, j, v) { for (i = 1; i < m; i++) for (j = i; j > 0 && a[j - 1] > a[j]; j--) { v = a[j]; a[j] = a[j - 1]; a[j - 1] = v }
    return m % 2 ? a[int(m / 2)] : (a[m / 2 - 1] + a[m / 2]) / 2 }
  END {
    for (k = 0; k < n; k++) {
      key = order[k]; split(key, p, "|"); base = p[1] "|braxel"
      for (r = 0; r < rounds; r++) { w[r] = wall[key, r]; c[r] = cpu[key, r]; q[r] = wall[key, r] / wall[base, r]; b[r] = cpu[base, r] }
      cpuMedian = median(c, rounds)
      printf "| JPEG -> %s | %s | %.1f s | %.1f s | %.2f | %.2f | %d | %.1f MB |\n", toupper(p[1]), p[2],
             median(w, rounds), cpuMedian, median(q, rounds), cpuMedian / median(b, rounds), files[key], bytes[key] / 1e6
    }
  }' "$results"
