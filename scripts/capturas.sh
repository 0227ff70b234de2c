#!/usr/bin/env bash
# Makes the user guide's screenshots: one per built circuit, each the screen
# of korvel-batch as it stands after a few sweeps, on a 1024x768 surface.
# A circuit that is not built yet is skipped (korvel-batch exits with 2).
# LANG_CODE (default es) is the language of the screens' texts: the Spanish
# guide shows es, the English guide en.
#   scripts/capturas.sh BUILD_DIR OUTPUT_DIR [LANG_CODE]
set -euo pipefail
batch="$1/app/korvel-batch"
out="$2"
lang="${3:-es}"
mkdir -p "$out"
for n in 01 02 04 05 06 07 08 09 10 11; do
  # The filter circuits start from rest: let their transient die out first.
  case "$n" in 10|11) sweeps=25 ;; *) sweeps=3 ;; esac
  set +e
  KORVEL_PALETA= KORVEL_VIDEO=headless KORVEL_SCREEN=1024x768 "$batch" "$n" --sweeps "$sweeps" \
    --lang "$lang" --png "$out/sim$n.png" > /dev/null 2> "$out/.err" < /dev/null
  code=$?
  set -e
  case "$code" in
    0) echo "capturas: $out/sim$n.png" ;;
    2) echo "capturas: circuit $n is not built yet, no screenshot" ;;
    *) cat "$out/.err" >&2; rm -f "$out/.err"; exit "$code" ;;
  esac
done
rm -f "$out/.err"
# The screenshots above are in the default palette (the projector's);
# KORVEL_PALETA is cleared so the environment cannot change them. The
# guide's example of the program's own colours:
KORVEL_VIDEO=headless KORVEL_SCREEN=1024x768 "$batch" 11 --sweeps 25 --paleta propia \
  --lang "$lang" --png "$out/sim11-propia.png" > /dev/null < /dev/null
echo "capturas: $out/sim11-propia.png"
