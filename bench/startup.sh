#!/bin/sh
# Start-up cost of quorvel against a plain C program that prints one line,
# both run many times by hyperfine (Debian package hyperfine).
#   bench/startup.sh [path/to/quorvel]
set -eu
command -v hyperfine >/dev/null 2>&1 || {
  echo "bench/startup.sh: hyperfine not found: install hyperfine (apt-get install hyperfine)" >&2
  exit 1
}
tool=${1:-build/host/quorvel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' > "$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"
export QUORVEL_SIM_STATE="$work/state"
hyperfine -N --warmup 50 --runs 500 \
  "$work/hello" \
  "$tool eth -h" \
  "$tool eth -X 2" \
  "$tool led -T 1 -L 5"
size "$tool"
