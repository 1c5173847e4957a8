#!/bin/sh
# The Linux backend's benchmark on the target: the comparisons of
# bench/linux.sh in the kernel bed's MIPS guest (tests/kernel/run --arch
# mips: a big-endian MIPS kernel under qemu-system-mips), with the MIPS
# builds of the tool and the backend beside the oracles built for it
# (ip, ethtool):
#
#   bench/linux-mips.sh [work directory]     (default: build/bench-linux-mips)
#
#   eth -J 2 beside ip -s link show plus ethtool -S --groups eth-mac rmon,
#   and eth -Y 2 beside ethtool IF, over a veth port, for the glibc build
#   (build/mips) and the musl build (build/mips-musl), as time ratios.
#
# It runs bench/linux_bed.sh, the case file bench/linux.sh runs in the x86
# bed, with the helper programs that file uses (bench/linux_*.c, as
# qv-NAME) built for MIPS. A benchmark: it reports and never fails. It
# needs what `tests/run kernel-mips` installs and builds.
set -u
default_work=build/bench-linux-mips
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

echo "== in the MIPS guest (qemu-system-mips, TCG): one run of the tool beside the oracles reading the same"
# A private copy of the bed whose only case file is the benchmark's.
private_bed
# The helpers the case file runs, for the guest.
files=""
for helper in "$src"/bench/linux_*.c; do
  [ -f "$helper" ] || continue
  name=${helper##*/linux_}
  name=qv-${name%.c}
  if mips-linux-gnu-gcc -O2 -o "$work/$name" "$helper" >>"$log" 2>&1; then
    files="$files --file $work/$name=/usr/bin/$name"
  else
    echo "($helper does not build for MIPS: the figures that need $name are missing; see $log)"
  fi
done

for build in mips:build/mips mips-musl:build/mips-musl/mips-musl-tool; do
  name=${build%%:*}
  tree=$src/${build#*:}
  libc=/usr/mips-linux-gnu/lib
  [ "$name" = mips-musl ] && libc=$src/build/mips-musl/sysroot/lib
  if ! [ -x "$tree/quorvel" ] || ! [ -e "$tree/linux/libethfapi.so" ]; then
    echo "$name: (no build in $tree: cmake --workflow --preset $name)"
    continue
  fi
  # shellcheck disable=SC2086
  "$work/bed/tests/kernel/run" --arch mips --cache "$src/build/kernel-mips" --tool "$tree/quorvel" --lib "$tree/linux" \
    --sim "$tree/lib" --libc "$libc" --out "$work/run-$name" --test-timeout 900 --timeout 1200 \
    $files bench.sh >"$work/bed-$name.log" 2>&1
  # The bed's case reports each figure as the reason of a skip.
  sed -n "s/^ok [0-9]* - bench.sh: [A-Za-z_]* # SKIP /$name: /p" "$work/bed-$name.log"
  grep -q '# SKIP' "$work/bed-$name.log" || {
    echo "$name: (the bed did not run; its output:)"
    tail -n 20 "$work/bed-$name.log"
  }
done
exit 0
