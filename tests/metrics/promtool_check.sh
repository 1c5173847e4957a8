#!/bin/sh
# Runs `promtool check metrics` on every *.prom file of a directory: each
# must be accepted with nothing said (a lint warning is a fault too).
#   promtool_check.sh PROMTOOL DIRECTORY
# Prints one block per fault and a closing count; exits 1 on any fault, and
# on an empty directory: the golden cases that write it have not run.
set -u
promtool=$1 dir=$2
files=0 faults=0
for file in "$dir"/*.prom; do
  [ -f "$file" ] || continue
  files=$((files + 1))
  if ! said=$("$promtool" check metrics <"$file" 2>&1) || [ -n "$said" ]; then
    echo "$file: promtool check metrics: $said"
    faults=$((faults + 1))
  fi
done
if [ "$files" -eq 0 ]; then
  echo "$dir: no metrics: the golden cases' metrics pass has not run"
  exit 1
fi
echo "$files outputs, $faults fault(s)"
[ "$faults" -eq 0 ]
