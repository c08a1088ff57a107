#!/usr/bin/env bash
# Installs the build into a fresh prefix and looks at what arrived: both programs, runnable, and
# both manual pages, rendered by man with the sections a reader looks for.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for prog in spurpen spurscope; do
  "$prefix/bin/$prog" --version | grep -q "^$prog "
  page=$prefix/share/man/man1/$prog.1
  [ -f "$page" ] || { echo "missing $page"; exit 1; }
  text=$(MANWIDTH=80 man -l "$page" 2>&1)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || { echo "$prog.1 has no $section section"; exit 1; }
  done
done
echo "installed and rendered: spurpen, spurscope"
