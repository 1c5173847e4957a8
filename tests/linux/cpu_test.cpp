// Processor counters through the tool, with the six counters mapped to
// software events (which every kernel with perf events counts).
#include <stdlib.h>

#include "netns.h"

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

}  // namespace
