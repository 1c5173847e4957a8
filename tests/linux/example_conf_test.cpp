// The example configuration that the package installs: as installed, an
// empty configuration; with every example line taken in, still read
// without a problem, and each line meaning what its comment says.
#include <linux/perf_event.h>
#include <string.h>

#include <string>
#include <vector>

#include "conf.h"
#include "files.h"

namespace {

// The example lines: those with no blank after their "#", without it.
std::vector<std::string> example_lines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (line.size() > 1 && line[0] == '#' && line[1] != ' ') lines.push_back(line.substr(1));
  }
  return lines;
}

TEST(ExampleConf, EveryExampleLineIsADirectiveOfTheReader) {
  std::string text = linuxtest::read_file(linuxtest::kExampleConfig);
  ASSERT_NE(text, "(missing)");
  qvlinux::Config c;
  {
    linuxtest::ConfigFile as_installed(text);
    ASSERT_EQ(qvlinux::read_config_file(as_installed.path().c_str(), &c), 0);
    EXPECT_STREQ(c.port[1], "");
    EXPECT_EQ(c.nmodules, 0);
  }
  std::string taken;
  std::vector<std::string> lines = example_lines(text);
  for (const std::string &line : lines) taken += line + "\n";
  EXPECT_GT(lines.size(), 15u);
  linuxtest::ConfigFile taken_in(taken);
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvlinux::read_config_file(taken_in.path().c_str(), &c), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(c.port[5], "wan");
  EXPECT_EQ(c.nmodules, 3);
}

// The platform's names of the numbers that the lines take: LED types
// (quorvel led -L), interface types and states (quorvel interface -I, -S),
// and each counter's field of the processor statistics with the event that
// counts it (quorvel-linux(7)).
const char *const kLedTypes[] = {"BROADBANDLED", "BROADBANDLED1", "VOIP0LED",  "VOIP1LED",
                                 "LTELED",       "INTERNETLED",   "WIFI2GLED", "WIFI5GLED",
                                 "DECTLED",      "WPSLED"};
const char *const kIfTypes[] = {"BOOTING", "LAN",     "ETHWAN", "DSLWAN",   "GPONWAN",  "WIFI2",
                                "WIFI5",   "WIFI5G2", "FXS1",   "FXS2",     "SFP",      "LTE",
                                "VDSL1",   "VDSL2",   "POWER",  "INITDONE", "INTERNET", "DECT",
                                "VOIP0",   "VOIP1",   "WPS"};
const char *const kStates[] = {"DOWN", "UP", "READY", "TRAINING", "ERROR"};
const struct {
  const char *field;
  uint32_t type;
  uint64_t config;
} kCounters[] = {
    {"instructions", PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS},
    {"icacheMissStallCycles", PERF_TYPE_HARDWARE, PERF_COUNT_HW_STALLED_CYCLES_FRONTEND},
    {"dcacheMissStallCycles", PERF_TYPE_HARDWARE, PERF_COUNT_HW_STALLED_CYCLES_BACKEND},
    {"itlbMissCycles", PERF_TYPE_HW_CACHE, 0x10004},
    {"dtlbMissCycles", PERF_TYPE_HW_CACHE, 0x10003},
    {"cpuCycles", PERF_TYPE_HARDWARE, PERF_COUNT_HW_CPU_CYCLES},
};

// The number that a name of `names` is: its index, or -1.
template <size_t N>
int number_of(const char *const (&names)[N], const std::string &name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> words(const std::string &s) {
  std::vector<std::string> w;
  for (size_t at = s.find_first_not_of(' '); at != std::string::npos;
       at = s.find_first_not_of(' ', at)) {
    size_t end = s.find(' ', at);
    w.push_back(s.substr(at, end - at));
    at = end;
  }
  return w;
}

TEST(ExampleConf, EachLedStateAndEventLineMeansWhatItsCommentSays) {
  std::string text = linuxtest::read_file(linuxtest::kExampleConfig);
  ASSERT_NE(text, "(missing)");
  int checked = 0;
  for (const std::string &line : example_lines(text)) {
    size_t hash = line.find('#');
    std::vector<std::string> w = words(line.substr(0, hash));
    std::vector<std::string> says =
        words(hash == std::string::npos ? std::string() : line.substr(hash + 1));
    const std::string &d = w[0];
    if (d != "led" && d != "state" && d != "pattern" && d != "event") continue;
    ++checked;
    SCOPED_TRACE(line);
    if (d == "led") {
      ASSERT_EQ(says.size(), 1u) << "the comment names the LED type";
      EXPECT_EQ(number_of(kLedTypes, says[0]), std::stoi(w[1]));
    } else if (d == "state") {
      ASSERT_EQ(says.size(), 3u) << "the comment says \"<interface type> on <LED type>\"";
      EXPECT_EQ(number_of(kIfTypes, says[0]), std::stoi(w[1]));
      EXPECT_EQ(says[1], "on");
      EXPECT_EQ(number_of(kLedTypes, says[2]), std::stoi(w[2]));
    } else if (d == "pattern") {
      ASSERT_EQ(says.size(), 1u) << "the comment names the state";
      EXPECT_EQ(number_of(kStates, says[0]), std::stoi(w[1]));
    } else {
      ASSERT_EQ(says.size(), 1u) << "the comment names the counter's field";
      int counter = std::stoi(w[1]);
      ASSERT_TRUE(counter >= 0 && counter < 6);
      EXPECT_EQ(says[0], kCounters[counter].field);
      // The event is the one that counts that field.
      linuxtest::ConfigFile one(line + "\n");
      qvlinux::Config c;
      ASSERT_EQ(qvlinux::read_config_file(one.path().c_str(), &c), 0);
      EXPECT_EQ(c.event[counter].type, kCounters[counter].type);
      EXPECT_EQ(c.event[counter].config, kCounters[counter].config);
    }
  }
  EXPECT_GE(checked, 8);
}

}  // namespace
