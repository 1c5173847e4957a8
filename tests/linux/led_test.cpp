// LEDs and interface states through the tool where the machine has no LED
// class: what the configuration does not map, and LEDs the kernel does not
// have, fail without a trace in the store. (The LED class itself is tested
// in the kernel test bed.)
#include "files.h"

namespace {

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
