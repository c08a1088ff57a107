#!/usr/bin/env bash
# Whole runs of spurpen and spurscope from answers files, all outputs written, beside a gnuplot
# and a matplotlib script of the typical chart (bench/peers/). Each case runs in a fresh folder;
# the cases take turns round after round, so that all of them meet the same load of the machine.
# Each run is started by bench/run_once.py with no shell in between, through the benchmark's own
# launcher (bench/run_timed.cpp), which times it and takes its peak memory without a program of its
# own around it (GNU time's start, ~3 ms here, would be counted in the wall time). Reported per case: the median
# wall time of the rounds, the largest peak memory (maximum resident set), the bytes written, and
# the targets met or not, and each case's floor: the start of the process (the program's
# --version, timed as a case of its own), the lines alone (bench/lines_alone.cpp) and the bytes
# written at the disk's speed (dd with fdatasync, measured once per benchmark).
#
#   bash bench/whole_runs.sh [-n ROUNDS] [-b BUILD_DIR] [-t TIMEOUT_S] [-o TABLE.md] [--large]
#
# ROUNDS defaults to 5, BUILD_DIR to build (programs built if missing), TIMEOUT_S to 60 (a case
# that takes longer is stopped, reported as such and not run again). --large adds the wide chart
# at order 5000 (drawn, and its table alone) and the 1..1000 chart at order 1000, each under a
# 4 GiB address-space limit.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds=5
build="$here/build"
timeout_s=60
table=""
large=0
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds="$2"; shift 2 ;;
    -b) build="$(cd "$2" && pwd)"; shift 2 ;;
    -t) timeout_s="$2"; shift 2 ;;
    -o) table="$2"; shift 2 ;;
    --large) large=1; shift ;;
    *) echo "usage: $0 [-n ROUNDS] [-b BUILD_DIR] [-t TIMEOUT_S] [-o TABLE.md] [--large]" >&2
       exit 2 ;;
  esac
done

# The peers' tools, installed when missing (Debian packages; one apt at a time on this machine).
need=()
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
/usr/bin/python3 -c "import matplotlib" 2>/dev/null || need+=(python3-matplotlib)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive flock /tmp/apt.lock "${sudo_cmd[@]}" apt-get install -y -qq \
    "${need[@]}" >/dev/null
fi
if [ ! -x "$build/spurpen" ] || [ ! -x "$build/spurscope" ]; then
  cmake -B "$build" -S "$here" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j6 --target spurpen spurscope >/dev/null
fi
# The lines alone are timed by the build's own tool, or this tree's when the build has none (an
# older build measured for comparison).
lines_alone="$build/bench/spur_lines_alone"
[ -x "$lines_alone" ] || cmake --build "$build" -j6 --target spur_lines_alone >/dev/null 2>&1 ||
  lines_alone="$here/build/bench/spur_lines_alone"
# The launcher likewise; without one, the runs are taken under GNU time.
launcher="$build/bench/run_timed"
[ -x "$launcher" ] || cmake --build "$build" -j6 --target run_timed >/dev/null 2>&1 ||
  launcher="$here/build/bench/run_timed"
[ -x "$launcher" ] && export RUN_TIMED="$launcher"

# Answers: max input, min input, L.O., max output, min output, order, input tic, output tic,
# grids, then the filter boundaries; spurscope is asked for the printout last.
typical="18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nY\nY\n15.5\n4.5\nY\n5.25\n1.25\n"
wide() { echo "2000\n500\n1800\n600\n50\n$1\n100\n50\nY\nN\n"; }
narrow() { echo "1010\n1000\n900\n110\n100\n$1\n1\n1\nY\nN\n"; }
broad() { echo "1000\n1\n500\n1000\n1\n$1\n100\n100\nY\nN\n"; }

# Cases: name | command | answers (printf format) | "screen" when the printout is asked for.
# The first two are the peers, the next two the programs' starts.
cases=()
add() { cases+=("$1|$2|$3|${4:-}"); }
add "typical, gnuplot script" "gnuplot $here/bench/peers/typical_chart.gp" ""
add "typical, matplotlib script" "/usr/bin/python3 $here/bench/peers/typical_chart.py" ""
add "start, spurpen --version" "$build/spurpen --version" ""
add "start, spurscope --version" "$build/spurscope --version" ""
for a in ega hercules cga; do
  add "typical, spurpen --adapter=$a" "$build/spurpen --adapter=$a" "$typical"
done
for a in ega hercules cga; do
  add "typical, spurscope --adapter=$a + printout" "$build/spurscope --adapter=$a" "$typical" screen
done
add "typical, spurscope GRDEV=E16 + printout" "GRDEV=E16 $build/spurscope" "$typical" screen
# The printout's bytes only, without the built-in printer's sheets (PDF and 360 dpi PNG).
bytes="--printer=file:printer.prn"
add "typical, spurscope --adapter=ega + printout bytes" "$build/spurscope $bytes" "$typical" screen
for o in 50 500; do
  add "wide order $o, spurpen" "$build/spurpen" "$(wide $o)"
  add "wide order $o, spurscope + printout" "$build/spurscope" "$(wide $o)" screen
done
add "wide order 500, spurscope + printout bytes" "$build/spurscope $bytes" "$(wide 500)" screen
for o in 12 2000 5000; do
  add "narrowband order $o, spurpen" "$build/spurpen" "$(narrow $o)"
  add "narrowband order $o, spurscope + printout" "$build/spurscope" "$(narrow $o)" screen
done
add "narrowband order 5000, spurscope + printout bytes" "$build/spurscope $bytes" "$(narrow 5000)" \
  screen
# An answer line of 16 MB (the input tic spacing followed by blanks), read whole.
add "typical, a 16 MB answer line, spurpen" "$build/spurpen" \
  "18\n2\n20\n6\n0.5\n5\n1%16777216s\n0.5\nY\nN\n"
# The spur table alone (the frequency plan's CSV), written as its rows are generated.
table_wide="--rf=500:2000 --lo=1800 --if=50:600 --table-only --table=t.csv"
add "table alone, wide order 500, spurpen" "$build/spurpen $table_wide --order=500" ""
if [ $large -eq 1 ]; then
  add "wide order 5000, spurpen (4 GiB limit)" "$build/spurpen" "$(wide 5000)"
  add "table alone, wide order 5000, spurpen (4 GiB limit)" \
    "$build/spurpen $table_wide --order=5000" ""
  add "1..1000 order 1000, spurpen (4 GiB limit)" "$build/spurpen" "$(broad 1000)"
fi

work="$(mktemp -d /tmp/whole_runs_XXXXXX)"
trap 'rm -rf "$work"' EXIT
declare -A walls rss bytes status lines_us

# The floors' parts that do not change from round to round: the lines of each chart alone (from
# its answers: max input, min input, L.O., max output, min output, order) and the disk's speed.
for i in "${!cases[@]}"; do
  IFS='|' read -r name cmd answers _ <<<"${cases[$i]}"
  [ -n "$answers" ] && [ -x "$lines_alone" ] || continue
  mapfile -t a < <(printf "$answers")
  read -r us _ < <("$lines_alone" "${a[1]}" "${a[0]}" "${a[2]}" "${a[4]}" "${a[3]}" "${a[5]}")
  lines_us[$i]=$us
done
disk_bps=0
for _ in 1 2; do
  start=$(date +%s%N)
  dd if=/dev/zero of="$work/disk.bin" bs=1M count=512 conv=fdatasync status=none
  ns=$(($(date +%s%N) - start))
  rm -f "$work/disk.bin"
  bps=$((536870912 * 1000000000 / ns))
  [ $bps -gt $disk_bps ] && disk_bps=$bps
done

# One run of case i: appends its wall time to walls[i], keeps the largest peak RSS (KiB).
run_case() {
  local i="$1" name cmd answers screen dir us rc kb
  IFS='|' read -r name cmd answers screen <<<"${cases[$i]}"
  dir="$work/case$i"
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -n "$answers" ]; then
    printf "$answers" >"$dir/answers.txt"
    [ -n "$screen" ] && printf 'Y\n' >>"$dir/answers.txt"
  else
    : >"$dir/answers.txt"
  fi
  local limit=0
  case "$name" in *"4 GiB limit"*) limit=4194304 ;; esac
  set +e
  # shellcheck disable=SC2086 # the command's words
  read -r us kb rc < <(/usr/bin/python3 "$here/bench/run_once.py" "$dir" "$timeout_s" "$limit" \
    $cmd)
  set -e
  kb=${kb:-0}
  rc=${rc:-1}
  walls[$i]="${walls[$i]:-} ${us:-0}"
  [ "$kb" -gt "${rss[$i]:-0}" ] && rss[$i]=$kb
  bytes[$i]=$(find "$dir" -type f ! -name answers.txt ! -name errors.txt ! -name peak.txt \
    -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  if [ $rc -eq 124 ]; then
    status[$i]="stopped after ${timeout_s} s"
  elif [ $rc -ne 0 ]; then
    status[$i]="exit $rc: $(grep -v '^Command' "$dir/errors.txt" | head -1)"
  fi
}

for ((r = 1; r <= rounds; r++)); do
  for i in "${!cases[@]}"; do
    [ -n "${status[$i]:-}" ] && continue
    run_case "$i"
  done
  echo "round $r of $rounds done" >&2
done

median_us() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR] = $1} END {
  if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

declare -A med
{
  echo "| case | wall s (median of $rounds) | peak RSS MB | output bytes | gnuplot's time / this" \
    "| floor s: start + lines + bytes | this / floor |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  for i in "${!cases[@]}"; do med[$i]=$(median_us "${walls[$i]}"); done
  gp=${med[0]}
  for i in "${!cases[@]}"; do
    IFS='|' read -r name cmd _ <<<"${cases[$i]}"
    wall=$(awk -v u="${med[$i]}" 'BEGIN {printf "%.3f", u / 1e6}')
    mb=$(awk -v k="${rss[$i]:-0}" 'BEGIN {printf "%.1f", k / 1024}')
    ratio=$(awk -v g="$gp" -v u="${med[$i]}" 'BEGIN {printf "%.1fx", g / u}')
    note="${status[$i]:-}"
    [ -n "$note" ] && wall="$wall ($note)"
    floor="" over=""
    if [ -n "${lines_us[$i]:-}" ]; then
      case "$cmd" in *spurscope*) s=${med[3]} ;; *) s=${med[2]} ;; esac
      IFS='|' read -r floor over < <(awk -v s="$s" -v l="${lines_us[$i]}" -v b="${bytes[$i]:-0}" \
        -v d="$disk_bps" -v u="${med[$i]}" 'BEGIN {
          f = (s + l) / 1e6 + (d > 0 ? b / d : 0)
          printf "%.3f = %.3f + %.3f + %.3f|%.1fx\n", f, s / 1e6, l / 1e6, (d > 0 ? b / d : 0),
            u / 1e6 / f }')
    fi
    echo "| $name | $wall | $mb | ${bytes[$i]:-0} | $ratio | $floor | $over |"
  done
} >"$work/table.md"

# The targets.
row() { for i in "${!cases[@]}"; do
  IFS='|' read -r name _ <<<"${cases[$i]}"
  [ "$name" = "$1" ] && { echo "$i"; return; }
done; true; }
verdict() { if [ "$1" = 1 ]; then echo "met"; else echo "NOT met"; fi; }
ok() { awk "BEGIN {exit !($1)}" && echo 1 || echo 0; }
gp=${med[0]}
{
  echo
  echo "Targets:"
  pen=$(row "typical, spurpen --adapter=ega")
  echo "- typical chart, spurpen in at most 0.09x the gnuplot script's time:" \
    "$(verdict "$(ok "0.09 * $gp >= ${med[$pen]}")")"
  all=1
  for a in ega hercules cga; do
    i=$(row "typical, spurscope --adapter=$a + printout")
    [ "$(ok "0.15 * $gp >= ${med[$i]}")" = 1 ] || all=0
  done
  i=$(row "typical, spurscope GRDEV=E16 + printout")
  [ "$(ok "0.15 * $gp >= ${med[$i]}")" = 1 ] || all=0
  echo "- typical chart, spurscope with the printout in at most 0.15x the gnuplot script's time," \
    "every adapter: $(verdict $all)"
  i=$(row "typical, spurscope --adapter=ega + printout bytes")
  echo "- the same with the printout's bytes only (no sheets drawn):" \
    "$(verdict "$(ok "0.15 * $gp >= ${med[$i]}")")"
  all=1
  for i in "${!cases[@]}"; do
    IFS='|' read -r name _ <<<"${cases[$i]}"
    case "$name" in "typical, spur"*) [ "${rss[$i]:-0}" -le 16384 ] || all=0 ;; esac
  done
  echo "- typical chart at most 16 MB peak, every case: $(verdict $all)"
  for p in "spurpen" "spurscope + printout" "spurscope + printout bytes"; do
    i=$(row "wide order 500, $p")
    echo "- wide order 500, $p, at most 2 s and 64 MB:" \
      "$(verdict "$(ok "${med[$i]} <= 2e6 && ${rss[$i]:-0} <= 65536")")"
    i=$(row "narrowband order 5000, $p")
    echo "- narrowband order 5000, $p, at most 2 s:" \
      "$(verdict "$(ok "${med[$i]} <= 2e6")")"
  done
  i=$(row "wide order 500, spurpen")
  echo "- wide order 500, spurpen, at most 0.6 s: $(verdict "$(ok "${med[$i]} <= 6e5")")"
  i=$(row "typical, a 16 MB answer line, spurpen")
  echo "- typical chart with a 16 MB answer line, spurpen, at most 1 s:" \
    "$(verdict "$(ok "${med[$i]} <= 1e6")")"
  for o in 500 5000; do
    i=$(row "table alone, wide order $o, spurpen")
    [ -n "$i" ] || i=$(row "table alone, wide order $o, spurpen (4 GiB limit)")
    [ -n "$i" ] && echo "- the table alone, wide order $o, at most 32 MB peak:" \
      "$(verdict "$(ok "${rss[$i]:-0} <= 32768")")"
  done
  i=$(row "wide order 5000, spurpen (4 GiB limit)")
  if [ -n "$i" ]; then
    echo "- wide order 5000, spurpen, at most 40 s: $(verdict "$(ok "${med[$i]} <= 4e7")")"
  fi
  failed=0
  for i in "${!cases[@]}"; do [ -n "${status[$i]:-}" ] && failed=1; done
  [ $failed = 1 ] && echo "- some runs did not end normally: see the table"
  echo
  echo "Floors: the disk wrote $(awk -v d="$disk_bps" 'BEGIN {printf "%.2f", d / 1e9}') GB/s" \
    "(512 MiB, fdatasync, best of 2); the lines alone by $(basename "$lines_alone")."
  echo "Host: $(nproc) cores, $(uname -r); $(date -u '+%Y-%m-%d %H:%M UTC');" \
    "$(cd "$here" && git rev-parse --short HEAD 2>/dev/null || echo 'no git')"
} >>"$work/table.md"

cat "$work/table.md"
[ -n "$table" ] && cp "$work/table.md" "$table"
exit 0
