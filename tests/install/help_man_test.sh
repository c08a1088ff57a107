#!/usr/bin/env bash
# Each program's --help and its built manual page (rendered by man -l) name the same options and
# the same environment variables.
set -euo pipefail
build=$1
status=0
options() { grep -oE -- '(^|[^a-zA-Z0-9-])(--[a-z][a-z0-9-]*|-[hV])\b' | grep -oE -- '-[-a-zA-Z0-9]+' | sort -u; }
for prog in spurpen spurscope; do
  help=$("$build/$prog" --help)
  page=$(MANWIDTH=200 LC_ALL=C man -l "$build/man/$prog.1" 2>&1 | col -b)
  # The environment entries: in the help under "Environment:", in the page under ENVIRONMENT.
  help_env=$(awk '/^Environment:/{on=1;next} /^$/{on=0} on && /^  [A-Z]/' <<<"$help" |
             grep -oE '^  [A-Z][A-Z0-9_]+(, [A-Z][A-Z0-9_]+)*' | tr ', ' '\n\n' | grep . | sort -u)
  page_env=$(awk '/^ENVIRONMENT/{on=1;next} /^[A-Z]/{on=0} on && /^       [A-Z]/' <<<"$page" |
             grep -oE '^       [A-Z][A-Z0-9_]+(, [A-Z][A-Z0-9_]+)*' | tr ', ' '\n\n' | grep . | sort -u)
  for kind in options env; do
    if [ $kind = options ]; then
      a=$(options <<<"$help"); b=$(options <<<"$page")
    else
      a=$help_env; b=$page_env
    fi
    [ -n "$a" ] || { echo "$prog: no $kind found in --help"; status=1; }
    if [ "$a" != "$b" ]; then
      echo "$prog: the $kind of --help (<) and of the manual page (>) differ:"
      diff <(echo "$a") <(echo "$b") || true
      status=1
    fi
  done
  echo "$prog: $(options <<<"$help" | wc -l) options and $(wc -l <<<"$help_env") environment variables, alike"
done
exit $status
