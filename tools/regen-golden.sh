#!/usr/bin/env bash
# Rewrites every golden file from the current code. Look at each changed file (git diff) before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -B build -S . >/dev/null
cmake --build build -j"$(nproc)"
SPUR_REGENERATE=1 ctest --test-dir build --output-on-failure -j"$(nproc)"
git status --short -- tests
