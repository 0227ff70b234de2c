#!/usr/bin/env bash
# Runs the page test when everything it needs is there; otherwise says what is
# missing and reports a skip (77) to ctest.
set -u
site=$1 failing=$2 batch=$3
chromium=/usr/bin/chromium
skip() { echo "SKIPPED: $1"; exit 77; }
command -v node >/dev/null || skip "no node (Debian package nodejs; make deps installs it)"
[ -x "$chromium" ] || skip "no $chromium (Debian package chromium; make deps installs it)"
for f in "$site/index.html" "$site/korvel.wasm" "$failing/korvel.wasm"; do
  [ -f "$f" ] || skip "$f is missing: run make web first (make test does)"
done
cd "$(dirname "$0")" && exec node pagina_test.js "$site" "$failing" "$batch" "$chromium"
