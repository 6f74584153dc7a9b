#!/usr/bin/env bash
# The bot's soak: plays many seeds of random input on the game, one process per seed, in parallel
# over the cores, so a crash (a signal) is seen for its seed and does not end the soak. Prints a
# line per failing seed and the totals; keeps the recordings of failing seeds.
#
#   scripts/soak-bot.sh [--seeds N] [--first S] [--ticks T] [--jobs J] [--program PATH]
#                       [--keep DIR] [--sanitize] [--prefix RECORDING [--cuts K]]
#
# --prefix: random play starts from places of a whole game instead of a new game: the recording
# (assets/demo/playthrough.txt plays the demo world from its start to its end) is cut into K
# copies (default 8) whose end lines lie at 1/K, 2/K, ... K/K of its ticks, and seed S plays
# copy S mod K as the bot's "--prefix" before its own random ticks.
# --program: the built program (default build/ovoro, built when missing). --sanitize: build and
# use the AddressSanitizer + UndefinedBehaviorSanitizer program in build-sanitize/ (a sanitizer
# report makes its run fail). --keep: where failing seeds' recordings go (default soak-failures/).
# --jobs: seeds run at once (default OVORO_JOBS, or the processors nproc reports).
# Status 0 when no seed stopped or crashed; a bad argument ends it at once with a line saying what
# is wrong and the usage line, status 2.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: $0 [--seeds N] [--first S] [--ticks T] [--jobs J] [--program PATH] [--keep DIR] [--sanitize] [--prefix RECORDING [--cuts K]]"
# Ends the script with a line saying what is wrong, then the usage line, status 2.
refuse() {
  echo "soak-bot: $1" >&2
  echo "$usage" >&2
  exit 2
}

seeds=100 first=1 ticks=20000 jobs="" program="" keep=soak-failures
sanitize=0 prefix="" cuts=8 jobs_given=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds | --first | --ticks | --jobs | --program | --keep | --prefix | --cuts)
      [ $# -ge 2 ] || refuse "$1 needs a value"
      case "$1" in
        --seeds) seeds=$2 ;;
        --first) first=$2 ;;
        --ticks) ticks=$2 ;;
        --jobs) jobs=$2 jobs_given=1 ;;
        --program) program=$2 ;;
        --keep) keep=$2 ;;
        --prefix) prefix=$2 ;;
        --cuts) cuts=$2 ;;
      esac
      shift 2 ;;
    --sanitize) sanitize=1; shift ;;
    *) refuse "unknown argument $1" ;;
  esac
done
# The counts are whole numbers up to 999999999, read as decimal (leading zeros and all); the
# seeds, the jobs and the cuts from 1: no seed would leave nothing to total, and "xargs -P 0"
# would run every seed at once. The jobs go up to 1024, as OVORO_JOBS does (scripts/jobs.sh,
# which refuses a bad OVORO_JOBS with its own line), so xargs is never given a number it refuses.
whole() {  # whole OPTION VALUE LEAST [MOST]
  local most=${4:-999999999}
  [[ "$2" =~ ^[0-9]{1,9}$ ]] && [ "$((10#$2))" -ge "$3" ] && [ "$((10#$2))" -le "$most" ] ||
    refuse "$1 must be a whole number from $3 to $most (it is \"$2\")"
}
whole --seeds "$seeds" 1
whole --first "$first" 0
whole --ticks "$ticks" 0
whole --cuts "$cuts" 1
if [ "$jobs_given" = 1 ]; then
  whole --jobs "$jobs" 1 1024
else
  jobs=$(bash scripts/jobs.sh) || exit 2
fi
seeds=$((10#$seeds)) first=$((10#$first)) ticks=$((10#$ticks)) cuts=$((10#$cuts)) jobs=$((10#$jobs))

if [ -z "$program" ]; then
  if [ "$sanitize" = 1 ]; then
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVORO_SANITIZE=ON \
      -DOVORO_BENCH=OFF >/dev/null
    cmake --build build-sanitize -j "$jobs" --target ovoro >/dev/null
    program=build-sanitize/ovoro
  else
    [ -x build/ovoro ] || bash scripts/build.sh ovoro >/dev/null
    program=build/ovoro
  fi
fi
program=$(realpath "$program")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runs" "$work/prefixes"

# The prefixes: copies of the recording whose end line lies earlier, each with the change lines
# before its end (a change line at the end's tick or later is left out).
if [ -n "$prefix" ]; then
  [ -r "$prefix" ] || { echo "soak-bot: cannot read $prefix" >&2; exit 2; }
  total=$(sed -n 's/^end \([0-9]*\).*/\1/p' "$prefix" | tail -n 1)
  [ -n "$total" ] || { echo "soak-bot: $prefix has no end line" >&2; exit 2; }
  for ((k = 0; k < cuts; k++)); do
    at=$((total * (k + 1) / cuts))
    awk -v at="$at" '
      /^end / { next }
      /^[0-9]+ / { if ($1 + 0 < at + 0) print; next }
      { print }
      END { printf "end %d a prefix of the soak\n", at }' "$prefix" >"$work/prefixes/$k.txt"
  done
fi

# One seed: its status, the ticks its recording played and its summary, as one result line:
#   seed status ticks areas screens subgames lives | summary or last line printed
run_seed() {
  local seed=$1 out="$work/runs/$1.txt" log="$work/runs/$1.log" status=0
  local from=()
  [ -z "$prefix" ] || from=(--prefix "$work/prefixes/$((seed % cuts)).txt")
  ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$program" --bot "$seed" --ticks "$ticks" --out "$out" "${from[@]}" >"$log" 2>"$log.err" || status=$?
  local summary played counts
  summary=$(grep -E '^(seed|PARTIAL)' "$log" | tail -n 1 || true)
  [ -n "$summary" ] || summary=$(tail -n 1 "$log.err" 2>/dev/null || true)
  played=$(sed -n 's/^end \([0-9]*\) .*/\1/p' "$out" 2>/dev/null | tail -n 1)
  if [ -z "$played" ]; then  # a crash leaves no end line: the last change line's tick
    played=$(grep -E '^[0-9]+ ' "$out" 2>/dev/null | tail -n 1 | cut -d' ' -f1)
  fi
  counts=$(echo "$summary" | sed -n 's/.*; \([0-9]*\) area changes, \([0-9]*\) screens, \([0-9]*\) subgames, \([0-9]*\) lives lost.*/\1 \2 \3 \4/p')
  [ -n "$counts" ] || counts="0 0 0 0"
  if grep -q "runtime error\|AddressSanitizer" "$log.err" 2>/dev/null && [ "$status" = 0 ]; then
    status=99
  fi
  echo "$seed $status ${played:-0} $counts | $summary" >"$work/runs/$seed.result"
}
export -f run_seed
export work program ticks prefix cuts

start=$(date +%s%N)
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'run_seed {}'
end=$(date +%s%N)

cat "$work"/runs/*.result | sort -n >"$work/results"
failed=0 stops=0 crashes=0
while read -r seed status played areas screens subgames lives rest; do
  if [ "$status" != 0 ]; then
    failed=$((failed + 1))
    if [ "$status" = 3 ]; then stops=$((stops + 1)); else crashes=$((crashes + 1)); fi
    mkdir -p "$keep"
    cp "$work/runs/$seed.txt" "$keep/seed_$seed.txt" 2>/dev/null || true
    cp "$work/runs/$seed.log.err" "$keep/seed_$seed.err" 2>/dev/null || true
    echo "seed $seed: status $status after $played ticks ${rest#| }"
  fi
done <"$work/results"

awk -v wall="$(( (end - start) / 1000000 ))"  -v stops="$stops" -v crashes="$crashes" '
  { seeds++; ticks += $3; areas += $4; screens += $5; subgames += $6; lives += $7 }
  END {
    wall = wall / 1000
    printf "seeds %d, ticks %d, stops %d, crashes %d, wall %.1f s, %.0f ticks/s, ", \
      seeds, ticks, stops, crashes, wall, (wall > 0 ? ticks / wall : 0)
    printf "%d area changes, %d screens, %d subgames, %d lives lost\n", areas, screens, subgames, lives
  }' "$work/results"
[ "$failed" = 0 ]
