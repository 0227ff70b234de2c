#!/usr/bin/env bash
# Runs every test binary of a build directory once as a whole process, its
# tests in a shuffled order, with each seed given. ctest starts each test in a
# process of its own, so a test that leaves the environment, the working
# directory or a module's state changed fails only here.
#
#   scripts/pruebas-enteras.sh BUILD_DIR [SEED...]
#
# The window tests (Ventana, Cierre: an Xvfb each, minutes) and the page test
# are left to ctest; they start the program as a child and share nothing with
# the other tests in the process.
set -u
build=${1:?usage: pruebas-enteras.sh BUILD_DIR [SEED...]}
shift
semillas=("$@")
[ ${#semillas[@]} -gt 0 ] || semillas=(1 2)
filtro='-Ventana.*:Cierre.*:*/Cierre.*'
export KORVEL_SOURCE_DIR=${KORVEL_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}

binarios=$(find "$build" -maxdepth 3 -type f -name 'test_*' -perm -u+x | sort)
[ -n "$binarios" ] || { echo "pruebas-enteras: no test binaries in $build" >&2; exit 1; }
estado=0
for b in $binarios; do
  for s in "${semillas[@]}"; do
    registro=$(mktemp)
    # With the signals' default actions, as ctest starts its tests: a shell
    # that runs this in the background has SIGINT ignored, and the tests
    # that interrupt a run need it to end the run.
    if env --default-signal=INT,TERM "$b" --gtest_shuffle --gtest_random_seed="$s" \
        --gtest_filter="$filtro" > "$registro" 2>&1; then
      echo "whole, seed $s: $b passed"
    else
      echo "whole, seed $s: $b FAILED" >&2
      grep -E '^\[  FAILED  \]|Failure' "$registro" >&2 || tail -40 "$registro" >&2
      estado=1
    fi
    rm -f "$registro"
  done
done
exit $estado
