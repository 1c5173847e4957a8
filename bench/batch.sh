#!/bin/sh
# A start-up script of 100 commands run as one batch (quorvel -b FILE) and
# as 100 separate processes.
#
#   bench/batch.sh [work directory]      (default: build/batch-bench)
#
# Builds the tool for this machine and for the gateway (MIPS, glibc) without
# the test suites and prints, for both ways of running the script:
#   - instructions: natively with callgrind, one valgrind per process and the
#     separate runs summed; under qemu-mips the guest instructions, counted
#     as the translation blocks that ran with one instruction per block;
#   - wall time (hyperfine): the batch as one command, the separate runs as
#     the shell script a gateway would run (a command line per line);
#   - the ratio batch / separate beside the goal, at most 1/20.
# These run against stand-ins for the platform operations that return 0 and
# do nothing (built here under the libraries' names, found through
# LD_LIBRARY_PATH), so that the figures are the tool's own: the platform's
# work is the same either way. The simulated gateway reads and rewrites its
# state file on every call; against it the script shows that both ways give
# the same output and platform calls, and what they cost there natively.
# A benchmark: it reports and never fails. Needs valgrind for the native
# instructions, hyperfine for the times, g++-mips-linux-gnu and qemu-user
# for the MIPS figures; what is missing is left out with a line saying so.
set -u
default_work=build/batch-bench
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"


# The script: port settings, interface attaches and detaches, LED settings,
# interface states and queries; 100 lines, each of which succeeds. The
# attached name is one that /proc/net/dev holds on every Linux machine.
script=$work/startup.batch
{
  for port in 1 2 3 4 5 6 7 8 9 10; do
    echo "eth -N $port 1000 -O $port Full"
    echo "eth -L $port enable"
    echo "eth -H $port up"
  done
  for n in 1 2 3 4 5 6 7 8 9 10; do
    echo "eth -R lo lan"
    echo "eth --ppa_del interface=lo hook=lan"
  done
  for led in 0 1 2 3 4 5 6 7 8 9; do
    echo "led -T 1 -L $led -N 100 -P 200 -B 50"
  done
  echo "led -T 2 -L 5 -M 7 -D lo -I 100"
  echo "led -T 4 -L 6"
  for type in 1 2 5 6 7 14 15 16; do
    echo "interface -I $type -S 1"
  done
  for port in 1 2 3 4 5 6 7 8 9 10; do
    echo "eth -X $port -Y $port"
    echo "eth --get_duplex portid=$port"
    echo "eth -J $port"
  done
} >"$script"
lines=$(grep -c . "$script")

unset QUORVEL_SIM_JOURNAL QUORVEL_SIM_RESULT QUORVEL_SIM_VALUE
export QUORVEL_SIM_STATE="$work/state"
fresh() { rm -f "$QUORVEL_SIM_STATE"; }

# report <label> <batch> <separate> [unit]: a row; against the goal unless
# $goal is empty.
goal=yes
report() {
  awk -v what="$1" -v b="$2" -v s="$3" -v unit="${4:-}" -v goal="$goal" 'BEGIN {
    if (b == "" || s == "" || s <= 0) { printf "%-34s no figures\n", what; exit }
    printf "%-34s %14s %14s  %.4f (1/%.0f)", what, b unit, s unit, b / s, s / b
    if (goal != "") printf ", %s the goal of 1/20", (b / s <= 0.05 ? "meets" : "misses")
    printf "\n" }'
}

# same <words that start the tool...>: whether the batch and the separate
# runs give the same output and platform calls.
same() {
  fresh
  QUORVEL_SIM_JOURNAL=$work/journal.batch "$@" -b "$script" >"$work/out.batch" 2>&1
  status=$?
  fresh
  : >"$work/out.separate"
  while read -r words; do
    # shellcheck disable=SC2086
    QUORVEL_SIM_JOURNAL=$work/journal.separate "$@" $words >>"$work/out.separate" 2>&1
  done <"$script"
  if [ "$status" -ne 0 ]; then
    echo "the batch failed with status $status: $(tail -n 1 "$work/out.batch")"
  elif cmp -s "$work/out.batch" "$work/out.separate" &&
    cmp -s "$work/journal.batch" "$work/journal.separate"; then
    echo "the same output and the same $(wc -l <"$work/journal.batch") platform calls"
  else
    echo "the output or the platform calls DIFFER: see $work/{out,journal}.{batch,separate}"
  fi
  rm -f "$work/journal.batch" "$work/journal.separate"
}

# callgrind <command...>: the instructions of one process.
callgrind() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# guest <emulator> <its arguments and the tool's...>: the MIPS instructions
# of one process, from qemu's trace of executed one-instruction blocks.
guest() {
  emulator=$1
  shift
  { "$emulator" -singlestep -d exec,nochain -D /dev/fd/3 "$@" 3>&1 >/dev/null 2>&1; } |
    grep -c '^Trace'
}

# instructions <label> <counter> <words that start the tool...>
instructions() {
  label=$1 counter=$2
  shift 2
  fresh
  batch=$("$counter" "$@" -b "$script")
  fresh
  total=0
  while read -r words; do
    # shellcheck disable=SC2086
    n=$("$counter" "$@" $words)
    total=$((total + ${n:-0}))
  done <"$script"
  report "$label" "$batch" "$total"
}

# wall <label> <runs of the separate script> <words that start the tool...>:
# mean wall times in milliseconds.
wall() {
  label=$1 runs=$2
  shift 2
  if ! have hyperfine; then
    echo "$label: hyperfine not found (install hyperfine)"
    return
  fi
  {
    echo "#!/bin/sh"
    while read -r words; do printf '%s %s\n' "$*" "$words"; done <"$script"
  } >"$work/separate.sh"
  fresh
  hyperfine -N --warmup 3 --runs "$((runs * 10))" --export-json "$work/batch.json" \
    "$* -b $script" >/dev/null 2>&1
  fresh
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/separate.json" \
    "sh $work/separate.sh" >/dev/null 2>&1
  mean() { sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' "$1" | awk 'NR == 1 { printf "%.2f", $1 * 1000 }'; }
  report "$label" "$(mean "$work/batch.json")" "$(mean "$work/separate.json")" " ms"
}

tool=$(build host)
if [ -z "$tool" ]; then
  echo "batch: the host build failed, see $log"
  exit 0
fi
echo "batch benchmark: $lines lines ($script), the installed tool"
# The installed tool finds the simulated gateway's libraries in its build
# tree, the stand-ins in theirs.
export LD_LIBRARY_PATH="$work/host/lib"
echo "against the simulated gateway, natively: $(same "$tool")"
printf '%-34s %14s %14s  %s\n' "" "one batch" "$lines processes" "batch / separate"
# The simulator's state file, not the tool, is most of this: no goal here.
if have valgrind; then
  goal=''
  instructions "instructions, simulated gateway" callgrind "$tool"
  goal=yes
fi

if ! stand_ins "$work/stand-ins" cc; then
  echo "batch: the stand-in libraries did not build, see $log"
  exit 0
fi
export LD_LIBRARY_PATH="$work/stand-ins"
if have valgrind; then
  instructions "instructions, native" callgrind "$tool"
else
  echo "instructions, native: valgrind not found (install valgrind)"
fi
wall "wall time, native" 10 "$tool"

if ! have mips-linux-gnu-gcc || ! have qemu-mips; then
  echo "MIPS: left out (install g++-mips-linux-gnu and qemu-user)"
  exit 0
fi
mips=$(build mips --toolchain "$src/cmake/toolchains/mips-linux-gnu.cmake")
if [ -z "$mips" ] || ! stand_ins "$work/mips-stand-ins" mips-linux-gnu-gcc; then
  echo "MIPS: the build failed, see $log"
  exit 0
fi
export LD_LIBRARY_PATH="$work/mips-stand-ins"
instructions "guest instructions, qemu-mips" guest qemu-mips -L /usr/mips-linux-gnu "$mips"
wall "wall time, qemu-mips" 3 qemu-mips -L /usr/mips-linux-gnu "$mips"
exit 0
