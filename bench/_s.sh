set -u
default_work=build/sizecheck
. "$(dirname "$0")/common.sh"
now=$(build mips --toolchain "$src/cmake/toolchains/mips-linux-gnu.cmake")
echo "now $(wc -c <"$now") before 47456 delta $(( $(wc -c <"$now") - 47456 ))"
