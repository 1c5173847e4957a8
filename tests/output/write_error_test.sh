#!/bin/sh
# The first write that fails is the one reported: the tool's first write to
# standard output (/dev/full) fails with EIO (injected by strace), every later one with
# ENOSPC (/dev/full), and the run must name the first.
#   write_error_test.sh TOOL
# Skipped (status 77) where strace cannot trace here.
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUORVEL_SIM_STATE="$work/state"
export ASAN_OPTIONS=detect_leaks=0
strace -qq -o /dev/null true 2>/dev/null || {
  echo "strace cannot trace here: skipped"
  exit 77
}
# A name longer than the output buffer: the line naming it takes one write
# of its own, and the failure lines after it another.
name=$(printf '%5000s' '' | tr ' ' x)
status=0
strace -qq -o /dev/null -P /dev/full -e trace=write -e inject=write:error=EIO:when=1 \
  "$tool" eth -B "$name" >/dev/full 2>"$work/err" || status=$?
expected="quorvel: write error: Input/output error"
[ "$(cat "$work/err")" = "$expected" ] || {
  echo "standard error: '$(cat "$work/err")', expected '$expected'"
  exit 1
}
[ "$status" -eq 255 ] || {
  echo "status $status, expected 255 (the command's own failure)"
  exit 1
}
echo "the first write error is reported"
