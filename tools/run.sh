#!/usr/bin/env bash
# Builds the programs (installing what is missing) and runs one of them:
#   bash tools/run.sh spurscope [options]     or     bash tools/run.sh spurpen [options]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
cmake -B "$here/build" -S "$here" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target spurpen spurscope >/dev/null
prog="${1:-spurscope}"
shift || true
exec "$here/build/$prog" "$@"
