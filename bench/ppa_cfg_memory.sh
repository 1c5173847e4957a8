#!/bin/sh
# Peak memory of the acceleration file reader: a file of one 1 GiB line
# (then two entries) against a file of ten entries, each read by
# `quorvel eth -F`; the two peaks should lie within 1 MiB of each other.
# Needs GNU time (Debian package time) and 1 GiB free under $TMPDIR.
#   bench/ppa_cfg_memory.sh [path/to/quorvel]
set -eu
[ -x /usr/bin/time ] || {
  echo "bench/ppa_cfg_memory.sh: /usr/bin/time not found: install time (apt-get install time)" >&2
  exit 1
}
tool=${1:-build/host/quorvel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUORVEL_SIM_STATE="$work/state"
i=1
while [ $i -le 10 ]; do echo "add_lan:eth0_$i"; i=$((i + 1)); done > "$work/ten.cfg"
{ printf 'add_wan:'; head -c 1073741824 /dev/zero | tr '\0' x; printf '\nadd_wan:eth1\nadd_lan:eth0_1\n'; } > "$work/huge.cfg"
for f in ten huge; do
  /usr/bin/time -f "$f.cfg: max RSS %M KiB, %e s" "$tool" eth -F "$work/$f.cfg" > /dev/null || true
done
