// The backend's configuration file: every directive, and the refusal of a
// bad line with its file and line number.
#include "conf.h"

#include "netns.h"

namespace {

using linuxtest::ConfigFile;

// What one parse left behind: the return code, the text written to standard error and the filled
// configuration. A test can thus check all three after the temporary file's object is gone.
struct Read {
  int result;
  std::string err;
  qvlinux::Config config;
};

// Passes the text through a real file, since the parser takes a path. The ConfigFile object must
// live to the end of the function, because its path is still needed to rewrite the messages.
Read ReadConfig(const std::string &text) {
  ConfigFile file(text);
  Read r;
  // The capture encloses just the parser call, so nothing else can get into err. GoogleTest allows
  // one stderr capture at a time, so it must be ended before the next begins.
  testing::internal::CaptureStderr();
  r.result = qvlinux::read_config_file(file.path().c_str(), &r.config);
  r.err = testing::internal::GetCapturedStderr();
  size_t at;
  // Puts "F" in place of the file's path, so that the expected messages can be fixed strings:
  // "quorvel-linux: <path>:11: ..." becomes "quorvel-linux: F:11: ...".
  while ((at = r.err.find(file.path())) != std::string::npos)
    r.err.replace(at, file.path().size(), "F");
  return r;
}

TEST(Conf, AMissingFileIsAnEmptyConfigurationWithTheDefaults) {
  qvlinux::Config c;
  ASSERT_EQ(qvlinux::read_config_file("/nonexistent/quorvel/linux.conf", &c), 0);
  // Ports count from 1, so index 0 is left out and kPorts itself is included.
  for (int p = 1; p <= qvlinux::kPorts; ++p) EXPECT_STREQ(c.port[p], "");
  EXPECT_EQ(c.nmodules, 0);
  // Unset has to be -1 because 0 is a valid LED type, as the "led 0" lines below show.
  EXPECT_EQ(c.state_led[0], -1);
  EXPECT_EQ(c.pattern[0].kind, qvlinux::Pattern::Unset);
  EXPECT_FALSE(c.event[0].set);
  EXPECT_EQ(c.window_ms, 100u);
  EXPECT_STREQ(c.nft, "/usr/sbin/nft");
  EXPECT_FALSE(c.offload);
  EXPECT_STREQ(c.store, "/var/lib/quorvel/linux.state");
}

TEST(Conf, EveryDirective) {
  // The text also mixes the accepted layouts: a leading tab, runs of blanks, a comment after the
  // values, a CRLF line end and an empty line.
  Read r = ReadConfig(
      "# a four-port gateway\n"
      "port 1 lan1\n"
      "\tport  15\teth0.100   # trailing comment\r\n"
      "\n"
      "module veth\nmodule sch_ingress\n"
      "led 0 green:power\nled 32 amber:wan\n"
      "state 21 32\n"
      "pattern 0 off\npattern 1 on\npattern 5 timer 250 750\n"
      "event 0 hw:instructions\nevent 1 sw:task-clock\nevent 2 raw:0x1b\nevent 5 4:17\n"
      "window 250\nnft /usr/local/sbin/nft\noffload on\nstore /data/quorvel.state\n");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const qvlinux::Config &c = r.config;
  EXPECT_STREQ(c.port[1], "lan1");
  EXPECT_STREQ(c.port[15], "eth0.100");
  EXPECT_STREQ(c.port[2], "");
  ASSERT_EQ(c.nmodules, 2);
  EXPECT_STREQ(c.module[1], "sch_ingress");
  EXPECT_STREQ(c.led[32], "amber:wan");
  // Both numbers are the highest allowed, interface type 21 and LED type 32, so this also checks
  // the upper ends of the ranges.
  EXPECT_EQ(c.state_led[21], 32);
  EXPECT_EQ(c.pattern[1].kind, qvlinux::Pattern::On);
  EXPECT_EQ(c.pattern[5].kind, qvlinux::Pattern::Timer);
  EXPECT_EQ(c.pattern[5].on_ms, 250u);
  EXPECT_EQ(c.pattern[5].off_ms, 750u);
  EXPECT_EQ(c.event[0].type, 0u);    // PERF_TYPE_HARDWARE
  EXPECT_EQ(c.event[0].config, 1u);  // PERF_COUNT_HW_INSTRUCTIONS
  EXPECT_EQ(c.event[1].type, 1u);    // PERF_TYPE_SOFTWARE
  EXPECT_EQ(c.event[2].type, 4u);    // PERF_TYPE_RAW
  EXPECT_EQ(c.event[2].config, 0x1bu);
  // "4:17" gives type and config as plain numbers; type 4 is the same one that "raw:" selects.
  EXPECT_EQ(c.event[5].type, 4u);
  EXPECT_EQ(c.event[5].config, 17u);
  EXPECT_FALSE(c.event[3].set);
  EXPECT_EQ(c.window_ms, 250u);
  EXPECT_STREQ(c.nft, "/usr/local/sbin/nft");
  EXPECT_TRUE(c.offload);
  EXPECT_STREQ(c.store, "/data/quorvel.state");
}

TEST(Conf, ABadLineIsNamedWithItsFileAndNumber) {
  // One line of each kind that a second line may not set again.
  static const char kBefore[] =
      "module veth # comment\nled 0 green\nstate 1 0\npattern 0 off\nevent 0 hw:instructions\n"
      "window 50\nnft /usr/sbin/nft\noffload on\nstore /var/lib/quorvel/linux.state\n";
  // Each line is tried after kBefore, so many break two rules at once and the table also fixes
  // which is reported: "window 0" follows "window 50", yet the range message wins over "already
  // set". "port 2 lan1" uses a free port so that the clash of interfaces is what shows. Repeating
  // an identical value, as in "module veth", is refused too.
  struct Case {
    const char *line, *err;
  } cases[] = {
      {"prot 1 eth0", "unknown directive \"prot\""},
      {"port 1", "port takes 2 words"},
      {"port 1 eth0 eth1", "port takes 2 words"},
      {"port 0 eth0", "port: port number not in 1..15"},
      {"port 16 eth0", "port: port number not in 1..15"},
      {"port +1 eth0", "port: port number not in 1..15"},
      {"port 1 0123456789abcdef", "port: not an interface name"},
      {"port 1 a/b", "port: not an interface name"},
      {"port 1 ..", "port: not an interface name"},
      {"port 1 a:b", "port: not an interface name"},
      {"port 2 lan1", "port: interface already mapped to another port"},
      {"module ../x", "module: not a module name"},
      {"led 33 x", "led: LED type not in 0..32"},
      {"state 22 0", "state: interface type not in 0..21"},
      {"state 0 33", "state: LED type not in 0..32"},
      {"pattern 6 on", "pattern: state not in 0..5"},
      {"pattern 0 blink", "pattern: expected off, on or timer <on_ms> <off_ms>"},
      {"pattern 0 timer 10", "pattern: expected off, on or timer <on_ms> <off_ms>"},
      {"pattern 0 on 10 10", "pattern: expected off, on or timer <on_ms> <off_ms>"},
      {"pattern 0 timer 10 x", "pattern: timer takes the on and off times in milliseconds"},
      {"event 6 hw:instructions", "event: counter not in 0..5"},
      {"event 0 hw:nonsense", "event: not a perf event"},
      {"event 0 raw:", "event: not a perf event"},
      {"event 0 instructions",
       "event: expected hw:<name>, sw:<name>, raw:<config> or <type>:<config>"},
      {"window 0", "window: not in 1..60000 ms"},
      {"nft nft", "nft: not an absolute path"},
      {"offload yes", "offload: expected on or off"},
      {"store relative/path", "store: not an absolute path"},
      {"port 1 a b c d e f g", "port takes 2 words"},
      // What a line before has set: no line wins over another.
      {"port 1 lan9", "port: port already mapped to an interface"},
      {"port 1 lan1", "port: port already mapped to an interface"},
      {"module veth", "module: already set by an earlier line"},
      {"led 0 other", "led: already set by an earlier line"},
      {"state 1 2", "state: already set by an earlier line"},
      {"pattern 0 on", "pattern: already set by an earlier line"},
      {"event 0 hw:cpu-cycles", "event: already set by an earlier line"},
      {"window 100", "window: already set by an earlier line"},
      {"nft /usr/sbin/nft", "nft: already set by an earlier line"},
      {"offload off", "offload: already set by an earlier line"},
      {"store /var/lib/x", "store: already set by an earlier line"},
  };
  for (const Case &c : cases) {
    Read r = ReadConfig(std::string("port 1 lan1\n") + kBefore + c.line + "\nport 3 lan3\n");
    EXPECT_EQ(r.result, -EINVAL) << c.line;
    EXPECT_EQ(r.err, std::string("quorvel-linux: F:11: ") + c.err + "\n") << c.line;
  }
}

TEST(Conf, EveryBadLineIsNamedNotOnlyTheFirst) {
  static const char kText[] =
      "port 1 lan1\nport 2 l\0an\nprot 3 lan3\nport 4 lan4\n"
      "port 1 lan5\nport 6 lan4\nwindow 0\nwindow 7\nwindow 8\n";
  Read r = ReadConfig(std::string(kText, sizeof kText - 1));
  EXPECT_EQ(r.result, -EINVAL);
  EXPECT_EQ(r.err,
            "quorvel-linux: F:2: NUL byte in the line\n"
            "quorvel-linux: F:3: unknown directive \"prot\"\n"
            "quorvel-linux: F:5: port: port already mapped to an interface\n"
            "quorvel-linux: F:6: port: interface already mapped to another port\n"
            "quorvel-linux: F:7: window: not in 1..60000 ms\n"
            "quorvel-linux: F:9: window: already set by an earlier line\n");
}

}  // namespace
