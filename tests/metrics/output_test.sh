#!/bin/sh
# -o FILE (--output) as a cron job uses it: the output lands in FILE whole,
# through a temporary file of the same directory renamed over it; a failed
# write or rename leaves FILE as it was, and no temporary file stays, not
# even from a run that was killed; anything at FILE that is not a regular
# file is refused before anything runs.
#   output_test.sh TOOL [EMULATOR WORDS...]
set -u
tool=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUORVEL_SIM_STATE="$work/state" QUORVEL_SIM_JOURNAL="$work/journal"
export QUORVEL_SIM_VALUE=rmon.rxBytes=5000000000
unset QUORVEL_SIM_RESULT
faults=0
fault() {
  echo "output_test: $*"
  faults=$((faults + 1))
}
# The tool as one command, started by the emulator's words if any.
. "$(dirname "$0")/../tool_command.sh"
q=$work/quorvel
tool_command "$q" "$tool" "$@"
dir=$work/textfile
mkdir "$dir"

# run STATUS WORDS...: runs quorvel WORDS, standard output and error kept in
# $work/out and $work/err, and checks the status.
run() {
  want=$1
  shift
  "$q" "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$want" ] || fault "quorvel $*: exit status $got, expected $want ($(cat "$work/err"))"
}
# only NAME...: the directory holds exactly these files.
only() {
  listed=$(cd "$dir" && ls -A | tr '\n' ' ')
  [ "$listed" = "$* " ] || fault "the directory holds '$listed', expected '$* '"
}

# The metrics of a command, and the same written to a file.
run 0 -p eth -Y 2 -X 2
cp "$work/out" "$work/expected"
umask 022
run 0 -p -o "$dir/quorvel.prom" eth -Y 2 -X 2
[ -s "$work/out" ] && fault "-o: standard output is not empty"
# (but for the time of the run, which the two runs may see a second apart)
untimed() { grep -v '^quorvel_last_run_timestamp_seconds ' "$1"; }
[ "$(untimed "$dir/quorvel.prom")" = "$(untimed "$work/expected")" ] ||
  fault "-o: the file differs from standard output"
[ "$(stat -c %a "$dir/quorvel.prom")" = 644 ] || fault "-o: mode $(stat -c %a "$dir/quorvel.prom") under umask 022"
only quorvel.prom

# A failed read is written all the same, with its status.
QUORVEL_SIM_RESULT=fapi_rmon_get=-1 run 255 --prometheus --output "$dir/quorvel.prom" eth -J 2
grep -qx 'quorvel_command_success{subcommand="eth",command="rmon_get",port="2"} 0' \
  "$dir/quorvel.prom" || fault "-o: the failed read is not in the file"

# Every mode, a batch among them; a file there is replaced.
printf 'eth -Y 2\neth -J 2\n' >"$work/batch"
umask 077
run 0 -o "$dir/quorvel.prom" -j -b "$work/batch"
head -c 2 "$dir/quorvel.prom" | grep -q '^\[{' || fault "-o -j -b: not the JSON document"
[ "$(stat -c %a "$dir/quorvel.prom")" = 600 ] || fault "-o: mode $(stat -c %a "$dir/quorvel.prom") under umask 077"
umask 022
run 0 -o "$dir/plain.txt" eth -Y 2
grep -qx 'Speed=1000' "$dir/plain.txt" || fault "-o: the plain output is not in the file"
only plain.txt quorvel.prom

# refused NAME WHAT: -o onto $dir/NAME is refused before the command runs,
# with status 2 and the reason; NAME is left as it was.
refused() {
  : >"$work/journal"
  run 2 -p -o "$1" eth -J 2
  [ "$(cat "$work/err")" = "quorvel: $1: not a regular file: not replaced" ] ||
    fault "-o onto $2: '$(cat "$work/err")'"
  [ -s "$work/journal" ] && fault "-o onto $2: the command ran"
}
# A symbolic link at FILE is neither replaced nor written through.
echo kept >"$work/target"
ln -s "$work/target" "$dir/link.prom"
refused "$dir/link.prom" "a symbolic link"
[ "$(cat "$work/target")" = kept ] || fault "-o wrote through a symbolic link"
[ -L "$dir/link.prom" ] || fault "-o: the symbolic link was replaced"
rm -f "$dir/link.prom"
# A device, a FIFO, a directory. The device is a null device of our own
# where one can be made: as root, a tool with the fault would make the
# machine's /dev/null a regular file. Without privilege /dev/null itself.
if mknod "$dir/null.prom" c 1 3 2>/dev/null; then
  device=$dir/null.prom
elif [ "$(id -u)" -ne 0 ]; then
  device=/dev/null
else
  device=""
  echo "output_test: no device node can be made here: -o onto a device not tried"
fi
if [ -n "$device" ]; then
  refused "$device" "a device"
  [ -c "$device" ] || fault "-o: $device is no longer a device"
  [ "$device" = /dev/null ] || rm -f "$device"
fi
mkfifo "$dir/fifo.prom"
refused "$dir/fifo.prom" "a FIFO"
[ -p "$dir/fifo.prom" ] || fault "-o: the FIFO was replaced"
rm -f "$dir/fifo.prom"
mkdir "$dir/adir"
refused "$dir/adir" "a directory"
[ -z "$(ls -A "$dir/adir")" ] || fault "-o onto a directory wrote into it"
rmdir "$dir/adir"
only plain.txt quorvel.prom

# A run ended by a signal, as cron's timeout ends one (TERM), by HUP or by
# kill -9, leaves FILE as it was and no temporary file: the batch waits on
# standard input, a FIFO that is held open. (INT is ignored by a job that
# a script starts in the background.)
cp "$dir/quorvel.prom" "$work/before"
mkfifo "$work/input"
for signal in TERM HUP KILL; do
  "$q" -p -o "$dir/quorvel.prom" -b - <"$work/input" >/dev/null 2>&1 &
  pid=$!
  exec 3>"$work/input"
  echo "eth -J 2" >&3
  sleep 0.5
  kill -s "$signal" "$pid"
  wait "$pid" 2>/dev/null
  exec 3>&-
  cmp -s "$dir/quorvel.prom" "$work/before" || fault "killed by $signal: the file changed"
  only plain.txt quorvel.prom
done

# No temporary file can be made: nothing runs.
: >"$work/journal"
run 2 -p -o "$dir/none/quorvel.prom" eth -N 2 100
[ "$(cat "$work/err")" = "quorvel: $dir/none/quorvel.prom: No such file or directory" ] ||
  fault "-o in a missing directory: '$(cat "$work/err")'"
[ -s "$work/journal" ] && fault "-o in a missing directory: the command ran"
# -o without its file.
run 2 -p eth -J 2 -o
run 2 -o

[ "$faults" -eq 0 ] || exit 1
echo "output_test: every check holds"
