#!/usr/bin/env bash
# Installs what is missing on Debian 12 (as root, or through sudo):
#   bash tools/setup.sh              what building, running and testing need
#   bash tools/setup.sh --run-only   only what building and running the programs need (then build
#                                    with -DSPUR_TESTS=OFF -DSPUR_BENCH=OFF)
set -euo pipefail
# cairo and the DejaVu font draw the plan chart (--chart, --report).
run=(build-essential cmake pkg-config zlib1g-dev libdeflate-dev libsdl2-dev libchafa-dev libhersheyfont-dev
     man-db libcairo2-dev fonts-dejavu-core)
tests=(libgtest-dev libgmock-dev libbenchmark-dev hp2xx xvfb xauth xdotool tmux poppler-utils jq
       chromium librsvg2-bin)
pkgs=("${run[@]}")
case "${1:-}" in
  --run-only) ;;
  "") pkgs+=("${tests[@]}") ;;
  *) echo "usage: bash tools/setup.sh [--run-only]" >&2; exit 2 ;;
esac
# The browser tests need node and npm; a node from elsewhere (with its own npm) is kept.
if [ "${1:-}" = "" ] && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
  pkgs+=(nodejs npm)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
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
fi
if [ "${1:-}" = "" ]; then
  # puppeteer-core for the browser tests, as locked; it drives the Debian chromium and never
  # downloads a browser of its own.
  browser="${BASH_SOURCE[0]%/*}/../tests/browser"
  if ! command -v npm >/dev/null 2>&1; then
    echo "tools/setup.sh: npm is missing: the browser tests cannot run" >&2
  elif [ ! -f "$browser/node_modules/.package-lock.json" ] ||
       [ "$browser/package-lock.json" -nt "$browser/node_modules/.package-lock.json" ]; then
    echo "tools/setup.sh: npm ci in tests/browser" >&2
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$browser" --ignore-scripts --no-audit --no-fund \
      --loglevel=error
  fi
fi
