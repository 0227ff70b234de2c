#!/usr/bin/env bash
# Installs what building, running and testing Korvel needs on Debian 12.
# Idempotent: asks apt only for the packages that are not installed yet.
#   install-deps.sh run   what building and running the program needs
#   install-deps.sh       that and everything the tests, the benchmarks and
#                         the page need
set -euo pipefail

RUN_PACKAGES=(
  g++ cmake make ninja-build pkg-config python3
  libsdl2-dev libx11-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-liberation2
  libpng-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev valgrind
  xvfb xdotool x11-apps x11-utils
  emscripten node-acorn nodejs chromium
  python3-markdown
  gettext
)

case "${1:-all}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  all) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
