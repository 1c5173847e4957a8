#!/bin/sh
# Builds musl for the gateway (32-bit big-endian MIPS) from Debian's source
# package and installs it into a sysroot:
#
#   musl-mips-sysroot.sh <work directory> <sysroot>
#
# The source is fetched with `apt-get source` into the work directory when
# it is not there yet, and built there with the MIPS cross compiler, shared
# and static. A sysroot that already holds this version, built for this
# place, is kept as it is. The sysroot holds the headers (include/), the
# libraries and start files (lib/), the dynamic loader lib/ld-musl-mips.so.1
# (a relative link to libc.so, so that `qemu-mips -L <sysroot>` finds it)
# and lib/gcc-driver-settings, the settings file for the GCC driver that
# builds against this musl, written by musl's own generator for the
# loader's path on the gateway, /lib/ld-musl-mips.so.1.
#
# Parallel jobs: $CMAKE_BUILD_PARALLEL_LEVEL, else 4.
set -eu

version=1.2.3
target=mips-linux-gnu
loader=/lib/ld-musl-mips.so.1

[ $# -eq 2 ] || {
  echo "usage: $0 <work directory> <sysroot>" >&2
  exit 2
}
mkdir -p "$1" "$2"
work=$(cd "$1" && pwd)
sysroot=$(cd "$2" && pwd)
stamp="$sysroot/.musl-build"
want="musl $version $target $sysroot"

settings="$sysroot/lib/gcc-driver-settings"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -e "$sysroot$loader" ] &&
  [ -f "$settings" ]; then
  echo "musl $version for $target: up to date in $sysroot"
  exit 0
fi

src="$work/musl-$version"
if [ ! -f "$src/configure" ]; then
  # The candidate source of this upstream version, e.g. 1.2.3-1.
  debian_version=$(apt-cache showsrc musl 2>/dev/null |
    sed -n "s/^Version: \($version-.*\)/\1/p" | head -n 1)
  if [ -z "$debian_version" ]; then
    cat >&2 <<EOF
musl-mips-sysroot: apt knows no source package of musl $version.
Add deb-src entries beside the archive's deb entries in apt's sources (the
same archive, suites and components), then run apt-get update; or run
tests/run mips-musl as root, which makes them from this machine's deb
entries and runs apt-get update.
EOF
    exit 1
  fi
  command -v dpkg-source >/dev/null 2>&1 || {
    echo "musl-mips-sysroot: apt-get source needs dpkg-source (Debian package dpkg-dev)" >&2
    exit 1
  }
  echo "musl $version: fetching source package musl $debian_version"
  rm -rf "$src"
  (cd "$work" && apt-get source --only-source "musl=$debian_version")
  [ -f "$src/configure" ] || {
    echo "musl-mips-sysroot: apt-get source gave no $src" >&2
    exit 1
  }
fi

command -v "$target-gcc" >/dev/null 2>&1 || {
  echo "musl-mips-sysroot: no $target-gcc (Debian package gcc-$target)" >&2
  exit 1
}

echo "musl $version: building for $target into $sysroot"
build="$work/musl-build"
rm -rf "$build" "$stamp" "$sysroot/include" "$sysroot/lib"
mkdir -p "$build"
cd "$build"
# Runs a step with its output in <name>.log, shown only when the step fails.
step() {
  log=$1.log
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "musl-mips-sysroot: failed: $* (whole output in $build/$log)" >&2
    exit 1
  }
}
# Everything goes below the sysroot, the loader included (its default place
# is the build machine's /lib).
step configure "$src/configure" --target="$target" CROSS_COMPILE="$target-" \
  --prefix="$sysroot" --syslibdir="$sysroot/lib" \
  --enable-shared --enable-static --disable-wrapper
step make make -j"${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
step install make install
ln -sf libc.so "$sysroot$loader"
sh "$src/tools/musl-gcc.specs.sh" "$sysroot/include" "$sysroot/lib" "$loader" \
  >"$settings"
echo "$want" >"$stamp"
echo "musl $version for $target: installed in $sysroot"
