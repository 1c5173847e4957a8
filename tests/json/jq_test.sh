#!/bin/sh
# The JSON output read with `jq -e` as a start-up script or an agent reads
# it: a filter that is false or null, or a wrong exit status, fails.
#   jq_test.sh JQ TOOL [EMULATOR WORDS...]
set -u
jq=$1 tool=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUORVEL_SIM_STATE="$work/state" QUORVEL_SIM_JOURNAL="$work/journal"
unset QUORVEL_SIM_RESULT QUORVEL_SIM_VALUE
faults=0

# expect STATUS FILTER [VAR=VALUE...] -- WORDS...: runs quorvel WORDS with the
# simulator settings given, and checks its status and `jq -e FILTER` on its output.
expect() {
  status=$1 filter=$2
  shift 2
  settings=""
  while [ "$1" != -- ]; do
    settings="$settings $1"
    shift
  done
  shift
  # shellcheck disable=SC2086
  env $settings "$@" >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" -ne "$status" ]; then
    echo "quorvel $*: exit status $got, expected $status"
    faults=$((faults + 1))
  fi
  if ! "$jq" -e "$filter" <"$work/out" >/dev/null; then
    echo "quorvel $*: jq -e '$filter' fails on:"
    cat "$work/out"
    faults=$((faults + 1))
  fi
}
# The tool as one command, started by the emulator's words if any.
. "$(dirname "$0")/../tool_command.sh"
q=$work/quorvel
tool_command "$q" "$tool" "$@"

expect 0 '.[0].result == 0' -- "$q" -j eth -N 2 100
expect 0 '.[0].command == "get_rate" and .[0].bit_rate == 100' -- "$q" -j eth -Y 2
expect 0 'map(.command) == ["get_portstatus", "get_rate"]' -- "$q" -j eth -X 2 -Y 2
# A platform failure: its status and the text a person would read.
expect 255 '.[0].result == -1 and (.[0].error | test("failed"))' \
  QUORVEL_SIM_RESULT=fapi_port_getbitrate=-1 -- "$q" -j eth -Y 2
# A parameter error exits 2 in JSON mode and says why.
expect 2 '.[0].error | startswith("Invalid bit rate")' -- "$q" -j eth --set_rate portid=2 rate=50
# Counters a double holds exactly (jq reads numbers as doubles).
expect 0 '.[0].rx_bytes == 5000000000' QUORVEL_SIM_VALUE=rmon.rxBytes=5000000000 -- "$q" -j eth -J 2
expect 0 '.[0].help | contains("Usage")' -- "$q" -j eth -h
expect 0 '. == []' -- "$q" -j eth --
# A batch: one array, each object with its line.
printf 'eth -N 3 1000\n# a comment\n\nled -T 1 -L 5\neth -Y 3\n' >"$work/batch"
expect 0 'map(.line) == [1, 4, 5] and .[2].bit_rate == 1000' -- "$q" -j -b "$work/batch"

[ "$faults" -eq 0 ] || exit 1
echo "jq_test: every filter holds"
