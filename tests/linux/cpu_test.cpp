// Processor counters through the tool, with the six counters mapped to
// software events (which every kernel with perf events counts).
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/syscall.h>

#include <atomic>

#include "netns.h"
#include "platform/sysfapi.h"

// close() of this process: while `slow_perf_close` is set, closing a perf
// event takes 30 ms, as closing a CPU-wide event does on a slow processor.
namespace {
std::atomic<bool> slow_perf_close{false};
}
extern "C" int close(int fd) {
  if (slow_perf_close) {
    char path[40], link[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(path, link, sizeof link - 1);
    if (n > 0 && memmem(link, n, "perf_event", 10)) usleep(30'000);
  }
  return static_cast<int>(syscall(SYS_close, fd));
}

namespace {

using linuxtest::ConfigFile;
using linuxtest::quorvel;

std::string software(int window_ms) {
  return "event 0 sw:cpu-clock\nevent 1 sw:task-clock\nevent 2 sw:context-switches\n"
         "event 3 sw:cpu-migrations\nevent 4 sw:page-faults\nevent 5 sw:cpu-clock\n"
         "window " +
         std::to_string(window_ms) + "\n";
}

// The number after "NAME: " in the tool's output; -1 when missing.
long long counter(const std::string &out, const std::string &name) {
  size_t at = out.find(name + ": ");
  return at == std::string::npos ? -1 : atoll(out.c_str() + at + name.size() + 2);
}

#define CPUTEST_PERF(config)                                                                    \
  do {                                                                                          \
    LINUXTEST_TOOL();                                                                           \
    linuxtest::Result probe_ = quorvel(config, {"cpu", "-I", "1"});                             \
    if (probe_.status != 0)                                                                     \
      GTEST_SKIP() << "skipped: no software perf events here (status " << probe_.status << ")"; \
  } while (0)

TEST(Cpu, SoftwareEventsCountOverTheWindow) {
  ConfigFile short_window(software(20)), long_window(software(300));
  CPUTEST_PERF(short_window);
  linuxtest::Result a = quorvel(short_window, {"cpu", "-G", "1", "CPUCycles"});
  linuxtest::Result b = quorvel(long_window, {"cpu", "-G", "1", "CPUCycles"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  // cpu-clock counts nanoseconds of the window.
  long long sa = counter(a.out, "CPUCycles"), sb = counter(b.out, "CPUCycles");
  EXPECT_GE(sa, 20'000'000) << a.out;
  EXPECT_GE(sb, 300'000'000) << b.out;
  EXPECT_GT(sb, sa * 5);
  // Only the event asked for.
  EXPECT_EQ(counter(a.out, "Intructions"), 0) << a.out;
  linuxtest::Result all = quorvel(short_window, {"cpu", "-G", "1"});
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_GE(counter(all.out, "Intructions"), 20'000'000) << all.out;
  EXPECT_EQ(quorvel(short_window, {"cpu", "-U", "1"}).status, 0);
}

TEST(Cpu, AProcessorLinuxDoesNotHaveFails) {
  ConfigFile config(software(10));
  CPUTEST_PERF(config);
  for (const char *number : {"0", "-1"}) {
    linuxtest::Result r = quorvel(config, {"cpu", "-G", number, "CPUCycles"});
    EXPECT_EQ(r.status, 256 - ENODEV) << number;
    EXPECT_EQ(r.out, "fapi get failed for processor stats!Invalid command \n") << number;
  }
}

TEST(Cpu, AnEventThatCannotBeCountedFailsGetAndFillsNothing) {
  // A perf type no kernel has, for counter 5.
  std::string six = software(10);
  six.replace(six.find("event 5 sw:cpu-clock"), 20, "event 5 4000:1");
  ConfigFile config(six);
  CPUTEST_PERF(config);
  linuxtest::Result r = quorvel(config, {"cpu", "-G", "1"});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out.find("CPUCycles"), std::string::npos) << r.out;
  EXPECT_EQ(quorvel(config, {"cpu", "-G", "1", "DTLBMissCycles"}).status, 0);
  // Init fails only when none of the six can be counted.
  ConfigFile none(
      "event 0 4000:1\nevent 1 4000:1\nevent 2 4000:1\nevent 3 4000:1\nevent 4 4000:1\n"
      "event 5 4000:1\n");
  linuxtest::Result init = quorvel(none, {"cpu", "-I", "1"});
  EXPECT_NE(init.status, 0);
  EXPECT_EQ(init.out, "Failed to load modules for processor stats!!\nInvalid command \n");
}

TEST(Cpu, TheSixCountersShareOneWindow) {
  // Six clocks over one 100 ms window, read in this process from the
  // backend's library, with every perf event slow to close.
  ConfigFile config(
      "event 0 sw:cpu-clock\nevent 1 sw:cpu-clock\nevent 2 sw:cpu-clock\n"
      "event 3 sw:cpu-clock\nevent 4 sw:cpu-clock\nevent 5 sw:cpu-clock\nwindow 100\n");
  CPUTEST_PERF(config);
  setenv("QUORVEL_LINUX_CONFIG", config.path().c_str(), 1);
  void *lib = dlopen((std::string(linuxtest::kBackendDir) + "/libsysfapi.so").c_str(), RTLD_NOW);
  ASSERT_TRUE(lib) << dlerror();
  auto get = reinterpret_cast<int32_t (*)(ProcessorStat *)>(dlsym(lib, "fapi_processorstat_get"));
  ASSERT_TRUE(get);
  ProcessorStat stat = {};
  stat.processorNumber = 1;
  stat.eventMask = 63;
  slow_perf_close = true;
  int32_t r = get(&stat);
  slow_perf_close = false;
  unsetenv("QUORVEL_LINUX_CONFIG");
  ASSERT_EQ(r, 0);
  const uint64_t count[] = {stat.instructions,          stat.icacheMissStallCycles,
                            stat.dcacheMissStallCycles, stat.itlbMissCycles,
                            stat.dtlbMissCycles,        stat.cpuCycles};
  uint64_t lo = count[0], hi = count[0];
  for (uint64_t c : count) {
    lo = c < lo ? c : lo;
    hi = c > hi ? c : hi;
  }
  EXPECT_GE(lo, 100'000'000u);
  // Closing five events one after another takes 150 ms.
  EXPECT_LT(hi - lo, 20'000'000u) << "counted from " << lo << " to " << hi << " ns";
}

}  // namespace
