#!/bin/sh
# The Linux backend's benchmarks:
#
#   bench/linux.sh [work directory]      (default: build/bench-linux)
#
#   - footprint: the two backend libraries built for the gateway (MIPS,
#     glibc, and musl from build/mips-musl), stripped, beside the goal of
#     60 KiB for both together;
#   - in the kernel test bed (tests/kernel, the host build): eth -J 2,
#     eth -Y 2, eth -E 2 and a 100-line eth -J batch beside the floor
#     (bench/linux_floor.c: the same kernel exchanges and nothing else,
#     dynamically linked like the tool) and beside the peers (ip -s link
#     plus ethtool -S --groups eth-mac rmon; ethtool IF; ip link show), run
#     interleaved round by round and timed each on the monotonic clock
#     (bench/linux_rounds.c); medians, their ratios beside the goals, and
#     the system calls of each (strace -f -c);
#   - the same pairs as instructions (callgrind), natively in a network
#     namespace of this machine's kernel, where valgrind is installed and
#     the script runs as root.
# A benchmark: it reports and never fails. The bed needs what
# `tests/run kernel` installs, and a host build (build/host).
set -u
default_work=build/bench-linux
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

budget=61440
echo "== footprint of the backend libraries, stripped (goal: 60 KiB for both)"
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
    if ! [ -e "$2/lib$lib.so" ]; then
      echo "$1: (no $2/lib$lib.so: $3)"
      return 0
    fi
    mips-linux-gnu-strip -o "$work/lib$lib.so" "$2/lib$lib.so" 2>>"$log" || return 0
    size=$(wc -c <"$work/lib$lib.so")
    total=$((total + size))
    line="$line lib$lib.so $size,"
  done
  verdict="met"
  [ "$total" -le $budget ] || verdict="not met"
  echo "$1:$line together $total bytes ($((total * 100 / budget))% of 60 KiB: goal $verdict)"
}
if have mips-linux-gnu-strip; then
  footprint "MIPS glibc" "$mips_dir" "the build failed, see $log"
  footprint "MIPS musl" "$src/build/mips-musl/mips-musl-tool/linux" \
    "build it with tests/run mips-musl, which builds musl from Debian's source"
else
  echo "(mips-linux-gnu-strip not found: install g++-mips-linux-gnu)"
fi

echo "== in the kernel test bed: the tool beside the floor and the peers, interleaved"
if ! [ -x "$src/build/host/quorvel" ] || ! [ -e "$src/build/host/linux/libethfapi.so" ]; then
  echo "(no host build with the backend in build/host: cmake --workflow --preset host)"
  exit 0
fi
# The floor and the runner, built here as the tool is: dynamically linked.
cc=${CC:-cc}
if ! $cc -O2 -o "$work/qv-floor" "$src/bench/linux_floor.c" >>"$log" 2>&1 ||
  ! $cc -O2 -o "$work/qv-rounds" "$src/bench/linux_rounds.c" >>"$log" 2>&1; then
  echo "(the floor or the runner does not build with $cc: see $log)"
  exit 0
fi
if ! have strace; then
  echo "(strace not found: apt-get install strace)"
  exit 0
fi
# The tool as installed (no run-time search path: the build tree's
# $ORIGIN/lib would make the loader try directories the gateway has not)
# and the two libraries stripped, as the packages hold them.
rm -rf "$work/host-inst" "$work/host-lib"
mkdir -p "$work/host-lib"
if ! cmake --install "$src/build/host" --strip --prefix "$work/host-inst" >>"$log" 2>&1 ||
  ! strip -o "$work/host-lib/libsysfapi.so" "$src/build/host/linux/libsysfapi.so" 2>>"$log" ||
  ! strip -o "$work/host-lib/libethfapi.so" "$src/build/host/linux/libethfapi.so" 2>>"$log"; then
  echo "(the host build does not install: see $log)"
  exit 0
fi
# A private copy of the bed whose only case file is the benchmark's.
private_bed
"$work/bed/tests/kernel/run" --tool "$work/host-inst/bin/quorvel" --lib "$work/host-lib" \
  --sim "$src/build/host/lib" --out "$src/build/kernel" --bin "$work/qv-floor" --bin "$work/qv-rounds" \
  --bin strace --test-timeout 600 --timeout 1500 bench.sh >"$work/bed.log" 2>&1
# The bed's case reports its figures as the reason of a skip, lines joined
# by " || ".
sed -n 's/^ok [0-9]* - bench.sh: [A-Za-z_]* # SKIP //p' "$work/bed.log" | sed 's/ || /\
/g'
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
  for q in J Y E; do
    echo "eth -$q 2 vs the floor: quorvel $(count "$1" eth -$q 2), the floor $(count "$2" $q bb0) instructions"
  done
' sh "$src/build/host/quorvel" "$work/qv-floor"
exit 0
