# Shared by the benchmark scripts, sourced after they set default_work (a
# directory of the source tree): the source tree $src, the work directory
# $work (the script's first argument, else the default), $jobs, the build
# log $log, `have`, `build` and `stand_ins`.
# shellcheck shell=sh disable=SC2034
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$src/$default_work}
mkdir -p "$work"
work=$(cd "$work" && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
log=$work/build.log
: >"$log"

have() { command -v "$1" >/dev/null 2>&1; }

# build <name> [cmake arguments]: configure, build and install stripped into
# $work/<name>-inst; prints the installed tool's path, nothing on failure.
build() {
  name=$1
  shift
  rm -rf "$work/$name-inst"
  if cmake -S "$src" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF "$@" \
    >>"$log" 2>&1 &&
    cmake --build "$work/$name" --target quorvel -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$work/$name" --strip --prefix "$work/$name-inst" >>"$log" 2>&1 &&
    [ -x "$work/$name-inst/bin/quorvel" ]; then
    echo "$work/$name-inst/bin/quorvel"
  fi
}

# stand_ins <directory> <C compiler>: both platform libraries, every
# operation of both headers in each, returning 0.
stand_ins() {
  mkdir -p "$1"
  sed -n 's/^\(int32_t [A-Za-z_]*(.*)\);.*$/\1 { return 0; }/p' \
    "$src/include/platform/sysfapi.h" "$src/include/platform/ethfapi.h" |
    { printf '#include "platform/sysfapi.h"\n#include "platform/ethfapi.h"\n'; cat; } >"$1/ops.c"
  for lib in sysfapi ethfapi; do
    "$2" -Os -shared -fPIC -w -I"$src/include" -Wl,-soname,lib$lib.so -o "$1/lib$lib.so" \
      "$1/ops.c" >>"$log" 2>&1 || return 1
  done
}

# A private copy of the kernel bed in $work/bed whose only case file is
# bench/linux_bed.sh (as bench.sh), with the validator and schema that the
# bed checks kept JSON documents with.
private_bed() {
  rm -rf "$work/bed"
  mkdir -p "$work/bed/tests/json" "$work/bed/doc"
  cp -r "$src/tests/kernel" "$work/bed/tests/kernel"
  rm -f "$work/bed/tests/kernel/cases/"*.sh
  cp "$src/bench/linux_bed.sh" "$work/bed/tests/kernel/cases/bench.sh"
  cp "$src/tests/json/validate.py" "$work/bed/tests/json/"
  cp "$src/doc/quorvel.schema.json" "$work/bed/doc/"
}
