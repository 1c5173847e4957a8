// The example configuration that the package installs: as installed, an
// empty configuration; with every example line taken in, still read
// without a problem.
#include <string>

#include "conf.h"
#include "files.h"

namespace {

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
  // The examples are the lines with no blank after their "#".
  std::string taken;
  int examples = 0;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (line.size() > 1 && line[0] == '#' && line[1] != ' ') {
      taken += line.substr(1) + "\n";
      ++examples;
    }
  }
  EXPECT_GT(examples, 15);
  linuxtest::ConfigFile taken_in(taken);
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvlinux::read_config_file(taken_in.path().c_str(), &c), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(c.port[5], "wan");
  EXPECT_EQ(c.nmodules, 3);
}

}  // namespace
