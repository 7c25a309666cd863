#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scaling of braxel over workers, against the one-core raw codec loop ("limit") and the peers
# (GraphicsMagick, ImageMagick 6, libvips), as ratios measured in one run.
#
#   bench/scaling.sh [build folder]          (default: build)
#
# Tasks (the peer benchmark's corpus: 40 photos as JPEG and PNG, five 4-page TIFFs):
#   a  40 JPEG -> PNG      b  40 PNG -> JPEG q75      d  20 TIFF pages -> JPEG q75
# Every round runs every command of a task once, the next round in reverse order; each run is
# timed with /usr/bin/time (wall and CPU seconds) into an emptied output folder. The table
# gives medians over the rounds, and ratios as the median of the per-round ratios, so that a
# slow drift of a shared machine cancels: "x limit" = wall / limit's wall in the same round,
# "1w/2w" = braxel on one worker / braxel on two workers.
#
# Environment: KIT (folder with make-corpus.sh and limit.c; default /work/shared/bench),
# CORPUS (/tmp/bench/corpus, made with $KIT/make-corpus.sh when missing), OUT
# (/tmp/bench/out/scaling; a tmpfs there keeps writeback out of the figures), ROUNDS (5),
# WARM (1 uncounted round), TASKS ("a b d"), ONLY (regex of command names to run besides limit
# and braxel), RESULTS (/tmp/bench/results/scaling: raw.tsv, table.md).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
KIT=${KIT:-/work/shared/bench}
CORPUS=${CORPUS:-/tmp/bench/corpus}
OUTROOT=${OUT:-/tmp/bench/out/scaling}
RESULTS=${RESULTS:-/tmp/bench/results/scaling}
ROUNDS=${ROUNDS:-5}
WARM=${WARM:-1}
TASKS=${TASKS:-a b d}
ONLY=${ONLY:-.}
export LIMIT=${LIMIT:-/tmp/bench/bin/limit}
export BRAXEL="$build/bin/braxel"

for tool in gm convert-im6.q16 mogrify-im6.q16 vips vipsheader gcc; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (apt-get install time)" >&2; exit 1; }
[ -x "$BRAXEL" ] || { echo "no $BRAXEL: build first" >&2; exit 1; }
[ -f "$CORPUS/stems.txt" ] || CORPUS="$CORPUS" "$KIT/make-corpus.sh"
if [ ! -x "$LIMIT" ]; then
  mkdir -p "$(dirname "$LIMIT")"
  gcc -O2 -o "$LIMIT" "$KIT/limit.c" -ljpeg -lpng -ltiff -lz
fi
mkdir -p "$RESULTS" "$OUTROOT"
# braxel reads no settings file of the user running the benchmark.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export C=$CORPUS

# "name|input folder|command"; $OUT is the command's output folder.
commands() {
  case $1 in
    a) cat <<'EOF'
limit|jpg|"$LIMIT" j2p "$OUT" *.jpg
braxel-1w|jpg|"$BRAXEL" --threads 1 /S "$C/jpg/*.jpg" /T "$OUT/*.png"
braxel-2w|jpg|"$BRAXEL" --threads 2 /S "$C/jpg/*.jpg" /T "$OUT/*.png"
limit-P2|jpg|printf '%s\n' *.jpg | xargs -P2 -n5 "$LIMIT" j2p "$OUT"
gm-mogrify|jpg|gm mogrify -output-directory "$OUT" -format png *.jpg
im6-mogrify|jpg|mogrify-im6.q16 -path "$OUT" -format png *.jpg
vips-copy-P2|jpg|xargs -P2 -I{} vips copy {}.jpg "$OUT/{}.png" < "$C/stems.txt"
EOF
      ;;
    b) cat <<'EOF'
limit|png|"$LIMIT" p2j "$OUT" *.png
braxel-1w|png|"$BRAXEL" --threads 1 /S "$C/png/*.png" /T "$OUT/*.jpg" /4 75
braxel-2w|png|"$BRAXEL" --threads 2 /S "$C/png/*.png" /T "$OUT/*.jpg" /4 75
limit-P2|png|printf '%s\n' *.png | xargs -P2 -n5 "$LIMIT" p2j "$OUT"
gm-mogrify|png|gm mogrify -output-directory "$OUT" -format jpg -quality 75 *.png
im6-mogrify|png|mogrify-im6.q16 -path "$OUT" -format jpg -quality 75 *.png
vips-copy-P2|png|xargs -P2 -I{} vips copy {}.png "$OUT/{}.jpg[Q=75]" < "$C/stems.txt"
EOF
      ;;
    d) cat <<'EOF'
limit|tif|"$LIMIT" t2j "$OUT" *.tif
braxel-1w|tif|"$BRAXEL" --threads 1 /S "$C/tif/*.tif" /T "$OUT/*.jpg" /1 "*" /4 75
braxel-2w|tif|"$BRAXEL" --threads 2 /S "$C/tif/*.tif" /T "$OUT/*.jpg" /1 "*" /4 75
limit-P2|tif|printf '%s\n' *.tif | xargs -P2 -n1 "$LIMIT" t2j "$OUT"
gm-convert-P2|tif|ls *.tif | sed 's/\.tif$//' | xargs -P2 -I{} gm convert {}.tif -quality 75 +adjoin "$OUT/{}-%d.jpg"
im6-mogrify|tif|mogrify-im6.q16 -path "$OUT" -format jpg -quality 75 *.tif
vips-copy-pages|tif|for f in *.tif; do n=$(vipsheader -f n-pages "$f"); for ((i = 0; i < n; i++)); do vips copy "$f[page=$i]" "$OUT/${f%.tif}-$i.jpg[Q=75]"; done; done
EOF
      ;;
  esac
}

raw=$RESULTS/raw.tsv
order=$RESULTS/order.tsv
printf 'task\tname\tround\twall\tcpu\trc\tfiles\n' > "$raw"
: > "$order"
for task in $TASKS; do
  lines=()
  while IFS= read -r line; do
    name=${line%%|*}
    if [[ $name == limit || $name == braxel-* || $name =~ $ONLY ]]; then
      lines+=("$line")
      printf '%s\t%s\n' "$task" "$name" >> "$order"
    fi
  done < <(commands "$task")
  for ((r = 0; r < WARM + ROUNDS; r++)); do
    for ((k = 0; k < ${#lines[@]}; k++)); do
      if ((r % 2)); then i=$((${#lines[@]} - 1 - k)); else i=$k; fi
      line=${lines[$i]}
      name=${line%%|*}; rest=${line#*|}; dir=${rest%%|*}; cmd=${rest#*|}
      export OUT=$OUTROOT/$task-$name
      rm -rf "$OUT"; mkdir -p "$OUT"
      timing=$(mktemp)
      rc=0
      (cd "$CORPUS/$dir" && /usr/bin/time -f '%e %U %S' -o "$timing" bash -c "$cmd" >/dev/null 2>&1) || rc=$?
      read -r wall user sys < <(tail -n 1 "$timing"); rm -f "$timing"
      files=$(find "$OUT" -type f | wc -l)
      echo "  $task round $r $name ${wall}s rc=$rc files=$files" >&2
      ((r < WARM)) || printf '%s\t%s\t%d\t%s\t%s\t%d\t%d\n' "$task" "$name" "$((r - WARM + 1))" "$wall" \
        "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" "$rc" "$files" >> "$raw"
    done
  done
done

# Medians per command; ratios as medians of per-round ratios.
{
  echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; $ROUNDS rounds (+$WARM warm-up)."
  echo
  echo "| Task | Command | Wall (median s) | CPU s | x limit | 1w/2w | Files |"
  echo "|---|---|---:|---:|---:|---:|---:|"
  awk -F'\t' -v OFS='\t' '
    function median(list,   a, n, i, j, t) {
      n = split(list, a, " ")
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    FILENAME ~ /order/ { order[++n] = $1 SUBSEP $2; next }
    FNR == 1 { next }
    { key = $1 SUBSEP $2
      wall[key] = wall[key] " " $4; cpu[key] = cpu[key] " " $5; files[key] = $7
      at[$1 SUBSEP $2 SUBSEP $3] = $4 }
    END {
      for (o = 1; o <= n; o++) {
        split(order[o], k, SUBSEP); limitRatios = ""; scaleRatios = ""
        for (r = 1; (k[1] SUBSEP k[2] SUBSEP r) in at; r++) {
          w = at[k[1] SUBSEP k[2] SUBSEP r]
          if (at[k[1] SUBSEP "limit" SUBSEP r] > 0) limitRatios = limitRatios " " w / at[k[1] SUBSEP "limit" SUBSEP r]
          if (k[2] == "braxel-2w" && w > 0) scaleRatios = scaleRatios " " at[k[1] SUBSEP "braxel-1w" SUBSEP r] / w
        }
        printf "| %s | %s | %.2f | %.2f | %.2f | %s | %s |\n", k[1], k[2], median(wall[order[o]]), median(cpu[order[o]]),
               median(limitRatios), scaleRatios == "" ? "" : sprintf("%.2f", median(scaleRatios)), files[order[o]]
      }
    }' "$order" "$raw"
} | tee "$RESULTS/table.md"
