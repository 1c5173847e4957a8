#!/bin/sh
# A 15-port poll for Prometheus: one batch in the metrics mode written to a
# file (quorvel -b FILE --prometheus -o OUT) beside what a script does
# without it: 15 JSON runs (quorvel -j eth -J <port>) piped through a
# converter script (bench/json_to_prom.py, Python).
#
#   bench/metrics.sh [work directory]      (default: build/metrics-bench)
#
# Builds the tool for this machine without the test suites and prints the
# instructions of both ways (callgrind, one valgrind per process, the
# separate runs and the converter summed) and their ratio beside the goal,
# at most 1/10. The tool runs against stand-ins for the platform operations
# (bench/common.sh), so that the figures are the tool's own.
# A benchmark: it reports and never fails. Needs valgrind and python3.
set -u
default_work=build/metrics-bench
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

if ! have valgrind || ! have python3; then
  echo "metrics: valgrind and python3 are needed for the figures"
  exit 0
fi
tool=$(build host)
if [ -z "$tool" ] || ! stand_ins "$work/stand-ins" cc; then
  echo "metrics: the host build or the platform stand-ins failed, see $log"
  exit 0
fi
export LD_LIBRARY_PATH=$work/stand-ins
# The interpreter itself: a python3 on PATH may be a wrapper script.
python=$(python3 -c 'import sys; print(sys.executable)')
unset QUORVEL_SIM_STATE QUORVEL_SIM_JOURNAL QUORVEL_SIM_RESULT QUORVEL_SIM_VALUE

poll=$work/poll.batch
port=1
while [ "$port" -le 15 ]; do
  echo "eth -J $port"
  port=$((port + 1))
done >"$poll"

# callgrind <command...>: the instructions of one process.
callgrind() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

batch=$(callgrind "$tool" -b "$poll" --prometheus -o "$work/batch.prom")
separate=0
: >"$work/json"
port=1
while [ "$port" -le 15 ]; do
  n=$(callgrind "$tool" -j eth -J "$port")
  separate=$((separate + ${n:-0}))
  "$tool" -j eth -J "$port" >>"$work/json"
  port=$((port + 1))
done
converter=$(callgrind "$python" "$src/bench/json_to_prom.py" <"$work/json")
separate=$((separate + ${converter:-0}))
"$python" "$src/bench/json_to_prom.py" <"$work/json" >"$work/separate.prom"

echo "== metrics of a 15-port poll ($(git -C "$src" describe --always --dirty 2>/dev/null || echo "this tree"))"
printf '%-44s %14s\n' "one batch, --prometheus -o FILE:" "${batch:-?}"
printf '%-44s %14s\n' "15 JSON runs and the converter:" "$separate"
printf '%-44s %14s\n' "  of which the converter:" "${converter:-?}"
awk -v b="${batch:-0}" -v s="$separate" 'BEGIN {
  if (b <= 0 || s <= 0) { print "ratio: no figures"; exit }
  printf "ratio %.4f (1/%.0f), %s the goal of 1/10\n", b / s, s / b, (b / s <= 0.1 ? "meets" : "misses") }'
# Both say the same of every port's bytes.
if [ "$(grep -c '^quorvel_port_rx_bytes_total{' "$work/batch.prom")" -eq 15 ] &&
  [ "$(grep '^quorvel_port_rx_bytes_total{' "$work/batch.prom")" = \
    "$(grep '^quorvel_port_rx_bytes_total{' "$work/separate.prom")" ]; then
  echo "both give the same 15 samples of quorvel_port_rx_bytes_total"
else
  echo "the samples of quorvel_port_rx_bytes_total DIFFER: see $work/{batch,separate}.prom"
fi
exit 0
