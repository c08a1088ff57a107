#!/usr/bin/env bash
# Runs the same charts with the programs of two builds and compares everything they leave, file
# by file: the transcript (standard output), the messages (standard error), the exit code, the
# HP-GL, SVG, printer bytes and tables byte for byte, the PNG pictures as decoded pixels (a PNG
# whose bytes differ but whose pixels agree is reported as such and passes) and the PDF files by
# their objects, each stream inflated (the same content compressed otherwise passes).
#
#   tools/compare-outputs.sh BUILD_A BUILD_B [WORK]
#
# The charts: the typical chart on every adapter with and without the printout (spurpen and
# spurscope, GRDEV=E16 too, the pictures at 4:3 and raw, the printer's bytes alone), and the
# wide chart 2000/500 of order 500 (spurpen, spurscope with the printout and its bytes alone).
# Every run names its adapter, so that builds with different defaults are compared alike.
# Exit code 0 when every run of B left what the same run of A left.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_A BUILD_B [WORK]" >&2
  exit 2
fi
a="$(cd "$1" && pwd)"
b="$(cd "$2" && pwd)"
work="${3:-$(mktemp -d /tmp/compare_outputs_XXXXXX)}"
mkdir -p "$work"
here="$(cd "$(dirname "$0")" && pwd)"

typical="--rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1,0.5 --grid --rf-filter=4.5:15.5 --if-filter=1.25:5.25"
wide="--rf=500:2000 --lo=1800 --if=50:600 --order=500 --tics=100,50 --grid"

# Cases: name | environment | program | options
cases=()
add() { cases+=("$1|$2|$3|$4"); }
for ad in ega hercules cga cga+mono ega+mono; do
  add "typical-spurpen-$ad" "" spurpen "--adapter=$ad $typical --table=table.csv"
  add "typical-spurscope-$ad-print" "" spurscope "--adapter=$ad $typical --print"
  add "typical-spurscope-$ad-noprint" "" spurscope "--adapter=$ad $typical --no-print"
  add "typical-spurscope-$ad-raw" "" spurscope "--adapter=$ad $typical --print --raw-pictures"
done
add "typical-spurscope-E16-print" "GRDEV=E16" spurscope "--adapter=ega $typical --print"
add "typical-spurscope-E16-noprint" "GRDEV=E16" spurscope "--adapter=ega $typical --no-print"
add "typical-spurscope-H-print" "GRDEV=H" spurscope "--adapter=hercules $typical --print"
add "typical-spurscope-bytes" "" spurscope "--adapter=ega $typical --print --printer=file:printer.prn"
add "wide500-spurpen" "" spurpen "--adapter=ega $wide"
add "wide500-spurscope-print" "" spurscope "--adapter=ega $wide --print"
add "wide500-spurscope-bytes" "" spurscope "--adapter=ega $wide --print --printer=file:printer.prn"

run() { # build dir name env prog opts
  local build="$1" dir="$2" env="$3" prog="$4" opts="$5"
  rm -rf "$dir"
  mkdir -p "$dir"
  set +e
  # shellcheck disable=SC2086 # the options' words
  (cd "$dir" && env -i PATH=/usr/bin:/bin HOME="$dir" $env "$build/$prog" --display=none \
    $opts </dev/null >stdout.txt 2>stderr.txt
  echo $? >exit-code.txt)
  set -e
}

fails=0
for c in "${cases[@]}"; do
  IFS='|' read -r name env prog opts <<<"$c"
  run "$a" "$work/a/$name" "$env" "$prog" "$opts"
  run "$b" "$work/b/$name" "$env" "$prog" "$opts"
  if python3 "$here/compare_outputs.py" "$work/a/$name" "$work/b/$name"; then
    echo "same: $name ($(ls "$work/a/$name" | wc -l) files)"
  else
    echo "DIFFERENT: $name"
    fails=$((fails + 1))
  fi
done
echo "work folder: $work"
if [ $fails -ne 0 ]; then
  echo "$fails of ${#cases[@]} runs differ" >&2
  exit 1
fi
echo "all ${#cases[@]} runs leave the same files"
