#!/usr/bin/env bash
# Instructions per simulated millisecond of every circuit, with drawing and
# without (--no-draw), counted by valgrind's callgrind. Instruction counts do
# not depend on how loaded the machine is. Each figure is the difference
# between a long and a short korvel-batch run divided by the difference of
# their simulated times, so start-up and the first sweeps' set-up cancel out.
#   scripts/bench-instr.sh BUILD_DIR [CIRCUIT...]
# Environment: SHORT, LONG (sweeps, default 10 and 30), JOBS (runs at once).
set -euo pipefail
build="${1:?usage: bench-instr.sh BUILD_DIR [CIRCUIT...]}"
shift
batch="$(cd "$build" && pwd)/app/korvel-batch"
circuits=("$@")
[ ${#circuits[@]} -gt 0 ] || circuits=(01 02 04 05 06 07 08 09 10 11)
short="${SHORT:-10}"
long="${LONG:-30}"
jobs="${JOBS:-2}"
command -v valgrind > /dev/null || { echo "bench-instr: valgrind is not installed" >&2; exit 1; }
[ -x "$batch" ] || { echo "bench-instr: $batch is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One measured run: its instruction count and simulated time, one per line.
run() {
  local n="$1" sweeps="$2" mode="$3" out="$work/$1-$2-$3"
  local extra=()
  [ "$mode" = nodraw ] && extra=(--no-draw)
  (cd "$work" && KORVEL_VIDEO=headless valgrind --tool=callgrind \
     --callgrind-out-file=/dev/null "$batch" "$n" --sweeps "$sweeps" "${extra[@]}" \
     > "$out.stdout" 2> "$out.stderr" < /dev/null) || {
    echo "bench-instr: circuit $n ($sweeps sweeps, $mode) failed:" >&2
    tail -5 "$out.stderr" >&2
    return 1
  }
  grep -o 'Collected : [0-9]*' "$out.stderr" | awk '{print $3}' > "$out"
  awk '/^simulated time:/ {print $3}' "$out.stdout" >> "$out"
}

for n in "${circuits[@]}"; do
  for mode in draw nodraw; do
    for sweeps in "$short" "$long"; do
      echo "$n $sweeps $mode"
    done
  done
done > "$work/runs"
export -f run
export batch work
if ! xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1" "$2"' < "$work/runs"; then exit 1; fi

# Instructions per simulated millisecond between the two runs.
rate() {
  paste "$work/$1-$short-$2" "$work/$1-$long-$2" | tr '\n' ' ' |
    awk '{ printf "%.0f", ($2 - $1) / (($4 - $3) * 1000.0) }'
}

printf "instructions per simulated millisecond (%s minus %s sweeps)\n" "$long" "$short"
printf "%-8s %14s %14s\n" circuit drawing no-draw
for n in "${circuits[@]}"; do
  printf "%-8s %14s %14s\n" "$n" "$(rate "$n" draw)" "$(rate "$n" nodraw)"
done
