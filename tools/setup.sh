#!/usr/bin/env bash
# Installs what is missing on Debian 12 (as root, or through sudo):
#   bash tools/setup.sh              what building, running and testing need
#   bash tools/setup.sh --run-only   only what building and running the programs need (then build
#                                    with -DSPUR_TESTS=OFF -DSPUR_BENCH=OFF)
set -euo pipefail
run=(build-essential cmake pkg-config libcairo2-dev zlib1g-dev libsdl2-dev libchafa-dev
     libhersheyfont-dev man-db)
tests=(libgtest-dev libgmock-dev libbenchmark-dev hp2xx xvfb xauth xdotool tmux poppler-utils jq)
pkgs=("${run[@]}")
case "${1:-}" in
  --run-only) ;;
  "") pkgs+=("${tests[@]}") ;;
  *) echo "usage: bash tools/setup.sh [--run-only]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "tools/setup.sh: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
