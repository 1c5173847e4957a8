// LEDs and interface states through the tool where the machine has no LED
// class: what the configuration does not map, and LEDs the kernel does not
// have, fail without a trace in the store. (The LED class itself is tested
// in the kernel test bed.)
#include "files.h"
#include "led_text.h"

namespace {

// The netdev trigger's interval as the kernel keeps and shows it: ms to
// clock ticks rounded up (msecs_to_jiffies), ticks to ms rounded up
// (jiffies_to_msecs).
long kernel_shows(long ms, long hz) {
  long ticks = (ms * hz + 999) / 1000;
  return (ticks * 1000 + hz - 1) / hz;
}

TEST(Led, AnIntervalReadBackIsTakenAtEveryClockRate) {
  // The clock rates that kernels are built with (MIPS offers 24 and 48).
  for (long hz : {24, 48, 100, 128, 250, 256, 300, 1000, 1024}) {
    long shortest = kernel_shows(qvlinux::kMinIntervalMs, hz);
    for (int32_t ms = qvlinux::kMinIntervalMs; ms <= qvlinux::kMaxIntervalMs; ++ms) {
      long shown = kernel_shows(ms, hz);
      ASSERT_TRUE(qvlinux::interval_read_back_ok(ms, shown, shortest))
          << ms << " ms shown as " << shown << " at " << hz << " Hz";
      // What the kernel never shows for it: less, or more than a tick more.
      ASSERT_FALSE(qvlinux::interval_read_back_ok(ms, ms - 1, shortest)) << ms << " at " << hz;
      ASSERT_FALSE(qvlinux::interval_read_back_ok(ms, ms + shortest + 1, shortest))
          << ms << " at " << hz;
    }
  }
  // An interval the kernel did not take leaves the one before it.
  EXPECT_FALSE(qvlinux::interval_read_back_ok(100, 250, 10));
}

TEST(Led, TheTriggerListNamesWhatTheLedOffersAndWhichIsSelected) {
  const struct {
    const char *list, *name;
    bool offered, selected;
    const char *current;  // the selected trigger, "" when none is
  } cases[] = {
      {"none [timer] heartbeat", "timer", true, true, "timer"},
      {"[none] timer heartbeat\n", "heartbeat", true, false, "none"},
      {"none timer-x [kbd-numlock]", "timer", false, false, "kbd-numlock"},
      {"none timer", "time", false, false, ""},
      {"none [timer", "timer", false, false, ""},  // no closing bracket
      {"[] none\t\ttimer", "timer", true, false, ""},
      {"", "none", false, false, ""},
      {"[netdev]", "netdev", true, true, "netdev"},
  };
  for (const auto &c : cases) {
    std::string list = c.list;
    bool offered, selected;
    char current[16] = "?";
    qvlinux::scan_triggers(list.data(), c.name, &offered, &selected, current, sizeof current);
    EXPECT_EQ(offered, c.offered) << c.list << " / " << c.name;
    EXPECT_EQ(selected, c.selected) << c.list << " / " << c.name;
    EXPECT_STREQ(current, c.current) << c.list;
  }
  // A selected name longer than the room for it is none.
  char small[4] = "?";
  char heartbeat[] = "[heartbeat]";
  qvlinux::scan_triggers(heartbeat, nullptr, nullptr, nullptr, small, sizeof small);
  EXPECT_STREQ(small, "");
}

using linuxtest::ConfigFile;
using linuxtest::quorvel;

TEST(Led, UnmappedAndMissingLedsFail) {
  LINUXTEST_TOOL();
  ConfigFile config("led 5 quorvel-test::nosuchled\n");
  const struct {
    std::vector<std::string> words;
    int status;
  } cases[] = {
      {{"led", "-T", "1", "-L", "6"}, 256 - ENODEV},  // not mapped
      {{"led", "-T", "4"}, 256 - ENODEV},             // no LED type: -1
      {{"led", "-T", "1", "-L", "5"}, 256 - ENOENT},  // no such LED class device
      {{"led", "-T", "0", "-L", "5"}, 256 - ENOENT},
  };
  for (const auto &c : cases) {
    linuxtest::Result r = quorvel(config, c.words);
    EXPECT_EQ(r.status, c.status) << c.words[2] << " " << c.words.size();
    EXPECT_EQ(r.out, "Invalid command \n");
  }
}

TEST(InterfaceState, FailuresKeepNoState) {
  LINUXTEST_TOOL();
  linuxtest::TempDir dir;
  std::string store = dir / "state";
  ConfigFile config("led 9 quorvel-test::nosuchled\nstate 16 9\nstore " + store + "\n");
  const struct {
    const char *type, *state;
    int status;
  } cases[] = {
      {"2", "1", 256 - ENODEV},   // no LED shows ETHWAN
      {"16", "5", 256 - EINVAL},  // no pattern for state 5
      {"16", "1", 256 - ENOENT},  // the LED is not there
      {"16", "3", 256 - ENOENT},
  };
  for (const auto &c : cases) {
    linuxtest::Result r = quorvel(config, {"interface", "-I", c.type, "-S", c.state});
    EXPECT_EQ(r.status, c.status) << c.type << " " << c.state;
  }
  EXPECT_NE(access(store.c_str(), F_OK), 0) << "the store was written";
}

}  // namespace
