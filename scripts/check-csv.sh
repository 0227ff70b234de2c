#!/usr/bin/env bash
# Checks that korvel-batch still writes, byte for byte, the CSV files kept in
# a directory of earlier results (NN.csv with drawing, NN-nd.csv without), so
# a change meant only to make a run cheaper is seen not to alter any number.
# Screens (NN.png), where the directory has them, are compared too; a screen
# that differs is only reported (decimated lines may draw a few pixels
# differently: the picture test in the suite judges those).
#   scripts/check-csv.sh BUILD_DIR BASELINE_DIR [CIRCUIT...]
# Environment: SWEEPS (default 5).
set -euo pipefail
build="${1:?usage: check-csv.sh BUILD_DIR BASELINE_DIR [CIRCUIT...]}"
base="${2:?usage: check-csv.sh BUILD_DIR BASELINE_DIR [CIRCUIT...]}"
shift 2
batch="$(cd "$build" && pwd)/app/korvel-batch"
base="$(cd "$base" && pwd)"
circuits=("$@")
[ ${#circuits[@]} -gt 0 ] || circuits=(01 02 04 05 06 07 08 09 10 11)
sweeps="${SWEEPS:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for n in "${circuits[@]}"; do
  for mode in draw nodraw; do
    name="$n.csv"; extra=()
    [ "$mode" = nodraw ] && { name="$n-nd.csv"; extra=(--no-draw); }
    (cd "$work" && KORVEL_VIDEO=headless "$batch" "$n" --sweeps "$sweeps" "${extra[@]}" \
       --csv "$work/$name" > /dev/null 2>&1 < /dev/null) || { echo "$name: run failed"; status=1; continue; }
    if cmp -s "$work/$name" "$base/$name"; then echo "$name: same"; else echo "$name: DIFFERS"; status=1; fi
  done
  if [ -f "$base/$n.png" ]; then
    (cd "$work" && KORVEL_VIDEO=headless "$batch" "$n" --sweeps "$sweeps" --png "$work/$n.png" \
       > /dev/null 2>&1 < /dev/null) || { echo "$n.png: run failed"; status=1; continue; }
    if cmp -s "$work/$n.png" "$base/$n.png"; then echo "$n.png: same"; else echo "$n.png: differs (see the picture test)"; fi
  fi
done
exit $status
