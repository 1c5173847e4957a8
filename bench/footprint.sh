#!/bin/sh
# Footprint of the installed tool beside a plain C floor program.
#
#   bench/footprint.sh [work directory]      (default: build/footprint)
#
# Builds the tool for this machine and for the gateway (MIPS, glibc) without
# the test suites, installs both stripped, and prints:
#   - instructions (callgrind, deterministic) of a few commands of the
#     installed tool and of the floor: a minimal C program, built here, that
#     parses the same words and makes the same platform call. Both run
#     against the same trivial stand-ins for all the platform operations
#     (built here under the platform libraries' names, found through
#     LD_LIBRARY_PATH); and eth -X 2 once more beside the floor linking
#     every platform operation, as the tool does;
#   - peak resident set size of both, the least of many runs, and their
#     exact resident memory at exit without address-space randomisation
#     (repeatable), with the part that is the program's own file;
#   - what immediate binding (QUORVEL_BIND_NOW, -z now) costs at start-up:
#     the instructions of a command with it and without;
#   - installed stripped size of the MIPS builds (glibc, built here:
#     hardened as shipped, without the hardening, and with the tool in
#     MIPS16e beside MIPS32; the trees before the JSON and batch modes and
#     before the metrics mode, from the repository's history, for what
#     those modes add; musl where the mips-musl preset's build exists,
#     build/mips-musl);
#   - the NEEDED entries of the installed tools.
# The floor and the stand-ins are built with the flags of the tool's
# hardening (cmake/hardening.cmake).
# A benchmark: it reports and never fails. Needs valgrind for the
# instruction counts and g++-mips-linux-gnu for the MIPS figures.
set -u
default_work=build/footprint
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

# install_tree <build tree> <name>: installs an existing build tree stripped.
install_tree() {
  rm -rf "$work/$2-inst"
  if cmake --install "$1" --strip --prefix "$work/$2-inst" >>"$log" 2>&1 &&
    [ -x "$work/$2-inst/bin/quorvel" ]; then
    echo "$work/$2-inst/bin/quorvel"
  fi
}

tool=$(build host)
if [ -z "$tool" ]; then
  echo "footprint: the host build failed, see $log"
  exit 0
fi

# The tool's hardening flags, for the programs built here.
hardening="-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security -Wl,-z,relro"

# Stand-ins for every operation of the two platform headers: each returns 0
# and touches nothing.
stubs=$work/stubs
mkdir -p "$stubs"
for lib in sysfapi ethfapi; do
  {
    echo "#include \"platform/$lib.h\""
    sed -n 's/^\(int32_t [A-Za-z_]*(.*)\);.*$/\1 { return 0; }/p' "$src/include/platform/$lib.h"
  } >"$stubs/$lib.c"
  # shellcheck disable=SC2086
  cc -Os $hardening -shared -fPIC -w -I"$src/include" -Wl,-soname,lib$lib.so \
    -o "$stubs/lib$lib.so" "$stubs/$lib.c"
done
n_ops=$(cat "$stubs/sysfapi.c" "$stubs/ethfapi.c" | grep -c 'return 0;')

# The floor: the same words, the same call, the same output, in plain C. Its
# eth summary screen is the tool's own, taken from the tool's output.
LD_LIBRARY_PATH=$stubs "$tool" eth -h >"$work/summary.txt"
{
  cat <<'EOF'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/ethfapi.h"
#include "platform/sysfapi.h"

static const char kSummary[] =
EOF
  # puts() adds the last line break.
  sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/\t/\\t/g' -e 's/^/    "/' -e 's/$/\\n"/' \
    -e '$ s/\\n"$/"/' "$work/summary.txt"
  cat <<'EOF'
    ;

static int cpus(void) {
  char piece[512];
  int n = 0;
  FILE *f = fopen("/proc/cpuinfo", "r");
  if (!f) return 0;
  while (fgets(piece, sizeof piece, f))
    if (strstr(piece, "processor")) n++;
  fclose(f);
  return n;
}

int main(int argc, char **argv) {
  if (argc < 3) return 1;
  if (!strcmp(argv[1], "eth") && !strcmp(argv[2], "-h")) {
    puts(kSummary);
    return 0;
  }
  if (!strcmp(argv[1], "eth") && !strcmp(argv[2], "-X") && argc == 4) {
    int port = atoi(argv[3]);
    if (port < 1 || port > 15) return puts("Invalid PortId Entered"), 0;
    PortInfo info = {0};
    printf("port=%d\n", port);
    if (fapi_port_getstatus(port, &info) != 0) return puts("port status failed"), 1;
    printf("Status=%d\n", info.portStatus);
    return 0;
  }
  if (!strcmp(argv[1], "led")) {
    int trigger = -1, led = -1;
    for (int i = 2; i + 1 < argc; i += 2) {
      if (!strcmp(argv[i], "-T")) trigger = atoi(argv[i + 1]);
      if (!strcmp(argv[i], "-L")) led = atoi(argv[i + 1]);
    }
    LEDAttribute attr;
    memset(&attr, 0, sizeof attr);
    attr.timer.brightness = 100;
    return FAPI_LEDSetAttribute(led, trigger, &attr) != 0;
  }
  if (!strcmp(argv[1], "cpu") && !strcmp(argv[2], "-G") && argc == 5) {
    ProcessorStat stat;
    memset(&stat, 0, sizeof stat);
    stat.processorNumber = atoi(argv[3]);
    if (cpus() < stat.processorNumber) return puts("Please select valid Processor number"), 0;
    stat.eventMask = strcmp(argv[4], "CPUCycles") ? 0 : 1u << 5;
    if (fapi_processorstat_get(&stat) != 0) return 1;
    printf("Intructions: %llu \n", (unsigned long long)stat.instructions);
    printf("DCacheMissStallCycles: %llu \n", (unsigned long long)stat.dcacheMissStallCycles);
    printf("ITLBMissCycles: %llu \n", (unsigned long long)stat.itlbMissCycles);
    printf("DTLBMissCycles: %llu \n", (unsigned long long)stat.dtlbMissCycles);
    printf("CPUCycles: %llu \n", (unsigned long long)stat.cpuCycles);
    return 0;
  }
  return 1;
}
EOF
} >"$work/floor.c"
floor=$work/floor
# shellcheck disable=SC2086
cc -Os $hardening -w -I"$src/include" -o "$floor" "$work/floor.c" -L"$stubs" -lsysfapi -lethfapi
strip "$floor"

# The same floor linking every platform operation, as the tool must (each
# imported function costs the loader a little at start-up, called or not).
{
  cat "$work/floor.c"
  echo "__attribute__((used)) static void every_operation(void) {"
  sed -n 's/^int32_t \([A-Za-z_]*\)(.*/  ((void (*)(void))\1)();/p' "$stubs/sysfapi.c" "$stubs/ethfapi.c"
  echo "}"
} >"$work/floor-all.c"
floor_all=$work/floor-all
# shellcheck disable=SC2086
cc -Os $hardening -w -I"$src/include" -o "$floor_all" "$work/floor-all.c" -L"$stubs" -lsysfapi -lethfapi
strip "$floor_all"

# Peak resident set size of one run, in KiB, as the parent sees it
# (ru_maxrss): noisy, since which pages of the C library a run maps depends
# on where address-space randomisation puts it.
cat >"$work/peakrss.c" <<'EOF'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char **argv) {
  (void)argc;
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) < 0) return 1;
  printf("%ld\n", ru.ru_maxrss);
  return 0;
}
EOF
# Static where the C library allows it, so that the launcher adds nothing.
cc -O2 -w -static -o "$work/peakrss" "$work/peakrss.c" 2>/dev/null ||
  cc -O2 -w -o "$work/peakrss" "$work/peakrss.c"

# Resident memory at exit, exactly: the program runs without address-space
# randomisation and is stopped as it exits, and the Rss lines of its
# /proc/<pid>/smaps (counted from its page tables) are summed. Prints the
# total and the part that is the program's own file, in KiB.
cat >"$work/resident.c" <<'EOF'
#include <stdio.h>
#include <string.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char **argv) {
  (void)argc;
  pid_t pid = fork();
  if (pid == 0) {
    personality(ADDR_NO_RANDOMIZE);
    ptrace(PTRACE_TRACEME, 0, 0, 0);
    freopen("/dev/null", "w", stdout);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status;
  waitpid(pid, &status, 0); /* stopped at the exec */
  ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, 0, 0);
  waitpid(pid, &status, 0); /* stopped as it exits */
  char path[64], exe[4096], line[4352], name[4096] = "";
  snprintf(path, sizeof path, "/proc/%d/exe", (int)pid);
  ssize_t n = readlink(path, exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = '\0';
  snprintf(path, sizeof path, "/proc/%d/smaps", (int)pid);
  FILE *maps = fopen(path, "r");
  long total = 0, own = 0, rss;
  unsigned long lo, hi;
  while (maps && fgets(line, sizeof line, maps)) {
    if (sscanf(line, "%lx-%lx", &lo, &hi) == 2) { /* a mapping's first line */
      name[0] = '\0';
      sscanf(line, "%*s %*s %*s %*s %*s %4095s", name);
    } else if (sscanf(line, "Rss: %ld", &rss) == 1) {
      total += rss;
      if (strcmp(name, exe) == 0) own += rss;
    }
  }
  ptrace(PTRACE_CONT, pid, 0, 0);
  waitpid(pid, &status, 0);
  printf("%ld %ld\n", total, own);
  return 0;
}
EOF
cc -O2 -w -o "$work/resident" "$work/resident.c"

# Every program runs in the same small environment.
run_env() { env -i LD_LIBRARY_PATH="$stubs" "$@"; }

instructions() {
  run_env valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# Peak RSS: the least of many runs of each program, the two taking turns;
# then the exact resident memory at exit.
rss_runs=200
peak_rss() {
  best_q=
  best_f=
  i=0
  while [ "$i" -lt "$rss_runs" ]; do
    q=$(run_env "$work/peakrss" "$tool" "$@")
    f=$(run_env "$work/peakrss" "$floor" "$@")
    if [ -z "$best_q" ] || [ "$q" -lt "$best_q" ]; then best_q=$q; fi
    if [ -z "$best_f" ] || [ "$f" -lt "$best_f" ]; then best_f=$f; fi
    i=$((i + 1))
  done
  printf 'peak RSS (%s), least of %s runs: quorvel %s KiB, floor %s KiB, difference %s KiB\n' \
    "$*" "$rss_runs" "$best_q" "$best_f" "$((best_q - best_f))"
  # shellcheck disable=SC2046
  set -- $(run_env "$work/resident" "$tool" "$@") $(run_env "$work/resident" "$floor" "$@")
  if [ $# -eq 4 ]; then
    printf 'resident at exit, no address randomisation: quorvel %s KiB, floor %s KiB, difference %s KiB\n' \
      "$1" "$3" "$(($1 - $3))"
    printf '  of which the program file itself: quorvel %s KiB, floor %s KiB\n' "$2" "$4"
  else
    echo "resident at exit: not measured (ptrace refused?)"
  fi
}

commands="eth -X 2|eth -h|led -T 1 -L 5|cpu -G 1 CPUCycles"

echo "== footprint of $(git -C "$src" describe --always --dirty 2>/dev/null || echo "this tree")"
echo "stand-ins for $n_ops platform operations; installed tool: $tool"
echo
if have valgrind; then
  printf '%-22s %12s %12s %7s\n' "instructions" "quorvel" "floor" "ratio"
  IFS='|'
  for cmd in $commands; do
    IFS=' '
    # shellcheck disable=SC2086
    set -- $cmd
    same=""
    if [ "$(run_env "$tool" "$@" 2>&1)" != "$(run_env "$floor" "$@" 2>&1)" ]; then
      same="  (outputs differ)"
    fi
    q=$(instructions "$tool" "$@")
    f=$(instructions "$floor" "$@")
    printf '%-22s %12s %12s %7s%s\n' "$cmd" "$q" "$f" \
      "$(awk -v q="$q" -v f="$f" 'BEGIN { if (f > 0) printf "%.3f", q / f }')" "$same"
    IFS='|'
  done
  IFS=' '
  q=$(instructions "$tool" eth -X 2)
  f=$(instructions "$floor_all" eth -X 2)
  printf '%-22s %12s %12s %7s  (floor linking all %s operations)\n' "eth -X 2" "$q" "$f" \
    "$(awk -v q="$q" -v f="$f" 'BEGIN { if (f > 0) printf "%.3f", q / f }')" "$n_ops"
else
  echo "instructions: valgrind not installed"
fi
echo
peak_rss eth -X 2
echo

# Immediate binding: the loader resolves every symbol before main(), where
# lazy binding resolves only those a run calls.
if have valgrind; then
  now=$(build host-now -DQUORVEL_BIND_NOW=ON)
  if [ -n "$now" ]; then
    lazy=$(instructions "$tool" eth -X 2)
    bound=$(instructions "$now" eth -X 2)
    printf 'start-up of immediate binding (-z now), eth -X 2: %s instructions, lazy %s, %+d (%s)\n' \
      "$bound" "$lazy" "$((bound - lazy))" \
      "$(awk -v b="$bound" -v l="$lazy" 'BEGIN { if (l > 0) printf "%.3f", b / l }')"
  else
    echo "start-up of immediate binding: the build failed, see $log"
  fi
  echo
fi

# The zero-filled memory that ends the RELRO region (.relro_padding, see
# cmake/hardening.cmake) is no bss, though size(1) counts it as such.
size_of() {
  if [ -n "$1" ]; then
    bytes=$(wc -c <"$1")
    padding=$(readelf -SW "$1" | awk '$2 == ".relro_padding" { print $6 }')
    echo "$bytes bytes ($(mips-linux-gnu-size "$1" | awk -v pad="$((0x${padding:-0}))" 'NR == 2 {
      printf "text %s, data %s, bss %s", $1, $2, $3 - pad }'), $(readelf -rW "$1" |
      grep -c '^[0-9a-f]* *[0-9a-f]* *R_') relocations)"
  else
    echo "not built"
  fi
}

bytes_of() { if [ -n "$1" ]; then wc -c <"$1"; else echo 0; fi; }
mips=""
mips_plain=""
mips16=""
if have mips-linux-gnu-g++; then
  toolchain=$src/cmake/toolchains/mips-linux-gnu.cmake
  mips=$(build mips --toolchain "$toolchain")
  mips_plain=$(build mips-unhardened --toolchain "$toolchain" -DQUORVEL_HARDENING=OFF)
  mips16=$(build mips16 --toolchain "$toolchain" -DQUORVEL_MIPS16=ON)
fi
echo "installed stripped, MIPS glibc: $(size_of "$mips")"
echo "  without the hardening:        $(size_of "$mips_plain")"
if [ -n "$mips" ] && [ -n "$mips_plain" ]; then
  echo "  the hardening adds $(($(bytes_of "$mips") - $(bytes_of "$mips_plain"))) bytes"
fi
echo "  the tool in MIPS16e:          $(size_of "$mips16")"
if [ -n "$mips" ] && [ -n "$mips16" ]; then
  echo "  MIPS16e beside MIPS32: $(awk -v a="$(bytes_of "$mips16")" -v b="$(bytes_of "$mips")" \
    'BEGIN { printf "%.1f %%", 100 * a / b }')"
fi
# build_commit NAME COMMIT [CMAKE ARGS...]: the tree of COMMIT, from the
# repository's history, built for MIPS; prints its installed tool, or
# nothing where there is no such history or no build.
build_commit() {
  name=$1 commit=$2
  shift 2
  git -C "$src" cat-file -e "$commit^{commit}" 2>/dev/null || return 0
  # The build tree goes too: the files of an archive carry their commit's
  # times, which may be older than what a build of another commit made.
  rm -rf "$work/$name-src" "$work/$name"
  mkdir -p "$work/$name-src"
  git -C "$src" archive "$commit" | tar -x -C "$work/$name-src" || return 0
  src_now=$src
  src=$work/$name-src
  build "$name" --toolchain "$toolchain" "$@"
  src=$src_now
}
# What the JSON and batch modes cost: the tree just before them, built
# without the hardening and with the same large-file flag, beside today's
# unhardened build.
before_modes=99ea7f4
mips_before=""
if [ -n "$mips_plain" ]; then
  mips_before=$(build_commit mips-before-modes "$before_modes" -DCMAKE_CXX_FLAGS=-D_FILE_OFFSET_BITS=64)
fi
if [ -n "$mips_before" ]; then
  echo "  before the JSON and batch modes ($before_modes), unhardened: $(bytes_of "$mips_before") bytes;" \
    "the modes add $(($(bytes_of "$mips_plain") - $(bytes_of "$mips_before"))) bytes"
else
  echo "  before the JSON and batch modes ($before_modes): not built (no history or no build)"
fi
# What the metrics mode (--prometheus) and -o cost: the tree just before
# they were merged (the merge's first parent, so that what the other
# branches brought meanwhile is not counted as theirs), built as shipped,
# beside today's build (goal: at most 3,000 bytes). What was merged after
# them counts too.
before_metrics=575aa40
mips_before_metrics=""
if [ -n "$mips" ]; then
  mips_before_metrics=$(build_commit mips-before-metrics "$before_metrics")
fi
if [ -n "$mips_before_metrics" ]; then
  echo "  before the metrics mode and -o ($before_metrics): $(bytes_of "$mips_before_metrics") bytes;" \
    "they add $(($(bytes_of "$mips") - $(bytes_of "$mips_before_metrics"))) bytes (goal: at most 3000)"
else
  echo "  before the metrics mode and -o ($before_metrics): not built (no history or no build)"
fi
# The mips-musl preset builds musl from source first; where that build has
# been made, its tool's own build tree is brought up to date and installed.
musl=""
musl_tree=$src/build/mips-musl/mips-musl-tool
if [ -f "$musl_tree/CMakeCache.txt" ] &&
  cmake --build "$musl_tree" --target quorvel -j "$jobs" >>"$log" 2>&1; then
  musl=$(install_tree "$musl_tree" mips-musl)
fi
echo "installed stripped, MIPS musl:  $(size_of "$musl")"
echo
for t in "$tool" "$mips" "$mips16" "$musl"; do
  [ -n "$t" ] || continue
  printf 'NEEDED %s:%s\n' "${t#"$work"/}" \
    "$(readelf -d "$t" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/ \1/p' | tr -d '\n')"
done
exit 0
