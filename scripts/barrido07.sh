#!/usr/bin/env bash
# Runs circuit 07 through korvel-batch once per panel setting (u1 0.10..0.75
# by 0.05, M-1 1..18, MODO 1..3: 756 settings), each as a fresh run: the
# setting's keys are typed in sweep 1, its table comes in at that sweep's end
# and runs sweeps 2 and 3 (drawing off). A setting fails when the run does
# not end with exit code 0, when a display is not a number, or when the
# table was rejected ("fallo:" 1). Usage: scripts/barrido07.sh [BUILD_DIR]
set -u
BATCH="${1:-build}/app/korvel-batch"
[ -x "$BATCH" ] || { echo "barrido07: $BATCH not found (make build first)" >&2; exit 2; }

repite() { local n=$1 c=$2; [ "$n" -gt 0 ] && printf "%${n}s" "" | tr ' ' "$c"; }

total=0; malos=0; minimo=""; maximo=""
for modo in 1 2 3; do
  for m in $(seq 1 18); do
    for k in $(seq 0 13); do
      teclas=""
      if [ "$modo" -gt 2 ]; then teclas+=$(repite $((modo - 2)) Q); else teclas+=$(repite $((2 - modo)) q); fi
      if [ "$m" -gt 10 ]; then teclas+=$(repite $((m - 10)) M); else teclas+=$(repite $((10 - m)) m); fi
      if [ "$k" -gt 10 ]; then teclas+=$(repite $((k - 10)) U); else teclas+=$(repite $((10 - k)) u); fi
      args=("$BATCH" 07 --sweeps 3 --no-draw)
      [ -n "$teclas" ] && args+=(--keys "1:$teclas")
      salida=$(timeout 60 "${args[@]}" 2>&1 </dev/null)
      rc=$?
      total=$((total + 1))
      u1=$(printf "0.%02d" $((10 + 5 * k)))
      if [ $rc -ne 0 ] || grep -qi "nan\|inf" <<<"$salida" \
         || ! grep -q "display fallo: *0" <<<"$salida" \
         || ! grep -q "M-1: *$m\[" <<<"$salida" || ! grep -q "u1: *$u1\[" <<<"$salida" \
         || ! grep -q "MODO: *$modo\$" <<<"$salida"; then
        malos=$((malos + 1))
        echo "FAILED: MODO $modo, M-1 $m, u1 $u1 (exit $rc)"
        echo "$salida" | sed 's/^/    /'
      fi
      dt=$(sed -n 's/^display dtmin: *\([0-9.]*\).*/\1/p' <<<"$salida")
      if [ -n "$dt" ]; then
        if [ -z "$minimo" ] || awk "BEGIN{exit !($dt < $minimo)}"; then minimo=$dt; fi
        if [ -z "$maximo" ] || awk "BEGIN{exit !($dt > $maximo)}"; then maximo=$dt; fi
      fi
    done
  done
done
echo "barrido07: $total settings, $malos failed; dtmin from $minimo to $maximo us"
[ "$malos" -eq 0 ]
