#!/usr/bin/env bash
# tools/setup.sh on a machine where nothing is installed, with apt-get, id and dpkg-query stood in
# for: as root it installs without sudo; as a user without sudo it installs nothing and says what
# to run; --run-only asks for nothing that only the tests use, and a build configured without the
# tests looks for none of it (cairo draws the plan chart, so the programs' build needs it).
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
for tool in grep env cat; do ln -s "$(command -v $tool)" "$bin/$tool"; done
printf '#!%s\nexit 1\n' "$BASH" >"$bin/dpkg-query"
printf '#!%s\necho "apt-get $*" >>"%s/log"\n' "$BASH" "$work" >"$bin/apt-get"
chmod +x "$bin"/*
setup() { # uid, arguments
  printf '#!%s\necho %s\n' "$BASH" "$1" >"$bin/id"; chmod +x "$bin/id"
  shift
  rm -f "$work/log"
  PATH=$bin "$BASH" "$source_dir/tools/setup.sh" "$@" >"$work/out" 2>&1
}
fail() { echo "$*"; cat "$work/out"; exit 1; }

setup 0 || fail "as root: setup.sh failed"
grep -q '^apt-get install -y -qq .*libgtest-dev' "$work/log" || fail "as root: nothing installed"
setup 0 --run-only || fail "as root, --run-only: setup.sh failed"
installed=$(grep '^apt-get install' "$work/log")
for only_tests in libgtest-dev libbenchmark-dev xvfb tmux poppler-utils chromium; do
  grep -qw -- "$only_tests" <<<"$installed" && fail "--run-only installs $only_tests"
done
for needed in libsdl2-dev libcairo2-dev fonts-dejavu-core; do
  grep -qw -- "$needed" <<<"$installed" || fail "--run-only leaves out $needed"
done

if setup 1000; then fail "as a user without sudo: setup.sh succeeded"; fi
[ ! -e "$work/log" ] || fail "as a user without sudo: apt-get was run"
grep -q "needs root, and sudo is not installed" "$work/out" || fail "no message without sudo"
grep -q "su -c 'apt-get update && apt-get install -y build-essential" "$work/out" ||
  fail "the message does not say what to run"

# A build without the tests needs none of their libraries.
cmake -S "$source_dir" -B "$work/build" -DSPUR_TESTS=OFF -DSPUR_BENCH=OFF >/dev/null
if grep -qiE '^(X11|GTest|benchmark)[A-Za-z_]*:' "$work/build/CMakeCache.txt"; then
  grep -iE '^(X11|GTest|benchmark)' "$work/build/CMakeCache.txt"
  fail "a build without the tests looks for what only the tests use"
fi
echo "setup.sh: root without sudo, no sudo, --run-only: as expected"
