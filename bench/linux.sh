#!/bin/sh
# The Linux backend's benchmarks:
#
#   bench/linux.sh [work directory]      (default: build/bench-linux)
#
#   - footprint: the two backend libraries built for the gateway (MIPS,
#     glibc; and musl where build/mips-musl holds them), stripped, beside
#     the budget of 64 KiB for both together;
#   - in the kernel test bed (tests/kernel, the host build): the time of
#     eth -J 2, one process, beside the pair that reads the same counters
#     (ip -s link show plus ethtool -S --groups eth-mac rmon), and of
#     eth -Y 2 beside ethtool IF, each run many times over a veth port;
#     goal: quorvel at most half the cost of the pair;
#   - the same pairs as instructions (callgrind), natively in a network
#     namespace of this machine's kernel, where valgrind is installed and
#     the script runs as root.
# A benchmark: it reports and never fails. The bed needs what
# `tests/run kernel` installs, and a host build (build/host).
set -u
default_work=build/bench-linux
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

echo "== footprint of the backend libraries, stripped (budget: 64 KiB for both)"
if ! [ -e "$src/build/mips/linux/libsysfapi.so" ]; then
  cmake -S "$src" -B "$work/mips" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/mips-linux-gnu.cmake" >>"$log" 2>&1 &&
    cmake --build "$work/mips" --target quorvel_linux_sysfapi quorvel_linux_ethfapi -j "$jobs" \
      >>"$log" 2>&1
  mips_dir=$work/mips/linux
else
  mips_dir=$src/build/mips/linux
fi
footprint() { # <label> <directory>
  total=0
  line=""
  for lib in sysfapi ethfapi; do
    [ -e "$2/lib$lib.so" ] || return 0
    mips-linux-gnu-strip -o "$work/lib$lib.so" "$2/lib$lib.so" 2>>"$log" || return 0
    size=$(wc -c <"$work/lib$lib.so")
    total=$((total + size))
    line="$line lib$lib.so $size,"
  done
  verdict="within"
  [ "$total" -le 65536 ] || verdict="OVER"
  echo "$1:$line together $total bytes ($((total * 100 / 65536))% of 64 KiB: $verdict the budget)"
}
if have mips-linux-gnu-strip; then
  footprint "MIPS glibc" "$mips_dir"
  footprint "MIPS musl" "$src/build/mips-musl/mips-musl-tool/linux"
else
  echo "(mips-linux-gnu-strip not found: install g++-mips-linux-gnu)"
fi

echo "== in the kernel test bed: one run of the tool beside the oracles reading the same"
if ! [ -x "$src/build/host/quorvel" ] || ! [ -e "$src/build/host/linux/libethfapi.so" ]; then
  echo "(no host build with the backend in build/host: cmake --workflow --preset host)"
  exit 0
fi
# A private copy of the bed whose only case file is the benchmark's.
rm -rf "$work/bed"
mkdir -p "$work/bed/tests"
cp -r "$src/tests/kernel" "$work/bed/tests/kernel"
rm -f "$work/bed/tests/kernel/cases/"*.sh
cp "$src/bench/linux_bed.sh" "$work/bed/tests/kernel/cases/bench.sh"
# The bed checks kept JSON documents against the schema with the validator.
mkdir -p "$work/bed/tests/json" "$work/bed/doc"
cp "$src/tests/json/validate.py" "$work/bed/tests/json/"
cp "$src/doc/quorvel.schema.json" "$work/bed/doc/"
"$work/bed/tests/kernel/run" --tool "$src/build/host/quorvel" --lib "$src/build/host/linux" \
  --sim "$src/build/host/lib" --out "$src/build/kernel" --test-timeout 400 --timeout 600 bench.sh \
  >"$work/bed.log" 2>&1
# The bed's case reports each figure as the reason of a skip.
sed -n 's/^ok [0-9]* - bench.sh: [A-Za-z_]* # SKIP //p' "$work/bed.log"
grep -q '# SKIP' "$work/bed.log" || {
  echo "(the bed did not run; its output:)"
  tail -n 20 "$work/bed.log"
}

echo "== instructions (callgrind), this machine's kernel, a veth port"
if ! have valgrind || [ "$(id -u)" -ne 0 ]; then
  echo "(needs valgrind and root)"
  exit 0
fi
printf 'port 2 bb0\n' >"$work/linux.conf"
# shellcheck disable=SC2016
QUORVEL_LINUX_CONFIG=$work/linux.conf LD_LIBRARY_PATH=$src/build/host/linux \
  unshare -n sh -c '
  ip link add bb0 type veth peer name bb1 || exit 0
  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n "s/.*Collected : *\([0-9]*\).*/\1/p"; }
  ratio() { # <label> <tool> <pair>
    echo "$1: quorvel $2, the oracles $3 instructions; ratio $(echo "scale=2; $2 / $3" | bc 2>/dev/null || echo "$2/$3")"
  }
  j=$(count "$1" eth -J 2)
  pair=$(($(count ip -s link show bb0) + $(count ethtool -S bb0 --groups eth-mac rmon)))
  ratio "eth -J 2 vs ip -s link + ethtool -S --groups" "$j" "$pair"
  ratio "eth -Y 2 vs ethtool IF" "$(count "$1" eth -Y 2)" "$(count ethtool bb0)"
' sh "$src/build/host/quorvel"
exit 0
