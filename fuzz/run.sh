#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, ASan, UBSan) and runs
# each for a bounded time, several at once, on its seed corpus and
# dictionary:
#
#   fuzz/run.sh [seconds [libFuzzer flags...]]     (default 60 seconds each)
#
# Environment:
#   FUZZ_TARGETS  the targets to run (default: all of fuzz/targets.txt)
#   FUZZ_OUT      where each target's log, grown corpus and findings go
#                 (default: a new directory under /tmp); a later run with the
#                 same FUZZ_OUT goes on from the grown corpora
#   FUZZ_JOBS     targets run at once (default: the number of processors)
#
# Any finding (crash, sanitizer report, leak, timeout, out of memory) makes
# the run fail; the log's last lines and the reproducer's path are printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
out=${FUZZ_OUT:-$(mktemp -d /tmp/quorvel-fuzz-run.XXXXXX)}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$out"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

declare -A max_len
all=()
while read -r name len; do
  [[ -z $name || $name == \#* ]] && continue
  max_len[$name]=$len
  all+=("$name")
done <fuzz/targets.txt
read -r -a targets <<<"${FUZZ_TARGETS:-${all[*]}}"

run_one() {
  local t=$1
  shift
  mkdir -p "$out/$t/corpus" "$out/$t/findings"
  # The grown corpus comes first (new inputs go there); the seeds in the
  # repository are only read.
  build/fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -dict="fuzz/$t.dict" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$out/$t/findings/" "$@" \
    "$out/$t/corpus" "fuzz/$t/corpus" >"$out/$t.log" 2>&1
}

declare -A pids
running=0
for t in "${targets[@]}"; do
  [[ -n ${max_len[$t]:-} ]] || { echo "fuzz/run.sh: no target $t" >&2; exit 2; }
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== fuzz_$t: ${seconds} s, log $out/$t.log"
  run_one "$t" "$@" &
  pids[$t]=$!
  running=$((running + 1))
done

failed=0
for t in "${targets[@]}"; do
  status=0
  wait "${pids[$t]}" || status=$?
  # The last status line: executions, coverage, features, corpus.
  last=$(grep -E '^#[0-9]+' "$out/$t.log" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log" | tail -n 1)
  [[ -n $runs ]] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")  # -fork: no final stats
  findings=$(find "$out/$t/findings" -type f | head -n 5)
  if ((status != 0)) || [[ -n $findings ]]; then
    failed=1
    echo "!! fuzz_$t: FINDING (exit status $status)"
    tail -n 40 "$out/$t.log"
    echo "reproducer(s): ${findings:-none written}"
  else
    echo "ok fuzz_$t: ${runs:-?} runs; $last"
  fi
done
exit "$failed"
