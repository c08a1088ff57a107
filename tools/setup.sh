#!/usr/bin/env bash
# Installs what is missing on Debian 12 (as root, or through sudo):
#   bash tools/setup.sh              what building, running and testing need
#   bash tools/setup.sh --run-only   only what building and running the programs need (then build
#                                    with -DSPUR_TESTS=OFF -DSPUR_BENCH=OFF)
set -euo pipefail
run=(build-essential cmake pkg-config zlib1g-dev libsdl2-dev libchafa-dev libhersheyfont-dev
     man-db)
tests=(libcairo2-dev libgtest-dev libgmock-dev libbenchmark-dev hp2xx xvfb xauth xdotool tmux
       poppler-utils jq)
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
[ ${#missing[@]} -gt 0 ] || exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "tools/setup.sh: these packages are missing: ${missing[*]}" >&2
    echo "tools/setup.sh: installing them needs root, and sudo is not installed; run as root:" >&2
    echo "    su -c 'apt-get update && apt-get install -y ${missing[*]}'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "tools/setup.sh: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
