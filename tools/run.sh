#!/usr/bin/env bash
# Builds the programs (installing what running needs) and runs one of them with the options given:
#   bash tools/run.sh [spurscope|spurpen] [options]      (spurscope when no program is named)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
prog=spurscope
case "${1:-}" in
  spurscope | spurpen) prog="$1"; shift ;;
esac
bash "$here/tools/setup.sh" --run-only
tests=ON
dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed' || tests=OFF
log="$here/build/run-build.log"
mkdir -p "$here/build"
echo "tools/run.sh: building spurpen and spurscope in build/ (the first time takes a minute)..." >&2
if ! { cmake -B "$here/build" -S "$here" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPUR_TESTS=$tests &&
       cmake --build "$here/build" -j"$(nproc)" --target spurpen spurscope; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "tools/run.sh: the build failed; all of it is in $log" >&2
  exit 1
fi
exec "$here/build/$prog" "$@"
