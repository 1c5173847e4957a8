// The state file: hand-written files, corrupt and unreadable files, where
// it lives by default, and concurrent runs.
#include <sys/stat.h>

#include <cstring>

#include "sim_fixture.h"

namespace simtest {
namespace {

TEST_F(SimTest, HandWrittenStateFile) {
  WriteFile(state_,
            "quorvel-sim state 1\n"
            "# a fixture: only what differs from a fresh gateway\n"
            "\n"
            "port 3 linkState=1 bitRate=10 duplexMode=1 portStatus=0 rmonReads=4\n"
            "modules sys=0 ppa=0 cpu=1\n"
            "mirror capture=\"a b\" mirror=\"c\\x22\"\n"
            "led 7 trigger=4 brightness=9");  // no final newline
  PortInfo info;
  ASSERT_EQ(fapi_port_getbitrate(3, &info), 0);
  EXPECT_EQ(info.bitRate, 10);
  ASSERT_EQ(fapi_port_getbitrate(4, &info), 0);
  EXPECT_EQ(info.bitRate, 1000);
  RmonCounters c;
  ASSERT_EQ(fapi_rmon_get(3, &c), 0);
  EXPECT_EQ(c.dropEvents, 35u);  // fifth read
  ProcessorStat st = {};
  EXPECT_EQ(fapi_processorstat_get(&st), 0);
  EXPECT_EQ(fapi_DisablePortMirror("a b", "c\""), 0);
  // Written back in the simulator's own form.
  EXPECT_EQ(StateLine("mirror"), "");
  EXPECT_EQ(StateLine("led "), "led 7 trigger=4 brightness=9");
  EXPECT_EQ(StateLine("#"), "");
}

TEST_F(SimTest, StateKeepsEveryByteOfTheNames) {
  PPAInterface intf;
  memset(&intf, 0, sizeof intf);
  strcpy(intf.ifName, "eth0_1");
  for (int i = 0; i < 16; ++i) intf.auxIfName[i] = static_cast<char>(i * 17);  // NULs, \xNN
  ASSERT_EQ(fapi_sys_if_attach(&intf), 0);
  ASSERT_EQ(fapi_EnablePortMirror("\\\"\x7f", "x"), 0);
  std::string saved = ReadFile(state_);
  // Any change rewrites the file from what was read back.
  ASSERT_EQ(fapi_sys_init(), 0);
  std::string rewritten = ReadFile(state_);
  EXPECT_EQ(rewritten.replace(rewritten.find("sys=1"), 5, "sys=0"), saved);
  EXPECT_EQ(fapi_sys_if_detach(&intf), 0);
  EXPECT_EQ(fapi_DisablePortMirror("\\\"\x7f", "x"), 0);
}

struct BadState {
  const char *name;
  std::string content;
  const char *problem;
};

class BadStateTest : public SimTest, public testing::WithParamInterface<BadState> {};

const std::string kHeader = "quorvel-sim state 1\n";

const BadState kBadStates[] = {
    {"empty", "", "not a quorvel-sim state file"},
    {"garbage", "hello\n", "not a quorvel-sim state file"},
    {"binary", std::string("\0\1\2\n", 4), "not a quorvel-sim state file"},
    {"other_version", "quorvel-sim state 2\n", "unsupported state version \"2\""},
    {"unknown_entry", kHeader + "colour blue\n", "line 2: bad entry \"colour\""},
    {"port_out_of_range",
     kHeader + "port 16 linkState=0 bitRate=1000 duplexMode=0 portStatus=1 rmonReads=0\n",
     "line 2: bad entry \"port\""},
    {"bad_number",
     kHeader + "\nport 2 linkState=0 bitRate=1x duplexMode=0 portStatus=1 rmonReads=0\n",
     "line 3: bad entry \"port\""},
    {"missing_field", kHeader + "modules sys=1 ppa=0\n", "line 2: bad entry \"modules\""},
    {"trailing_text", kHeader + "modules sys=1 ppa=0 cpu=0 more\n",
     "line 2: bad entry \"modules\""},
    {"value_too_wide", kHeader + "modules sys=256 ppa=0 cpu=0\n", "line 2: bad entry \"modules\""},
    {"unterminated_text", kHeader + "mirror capture=\"a mirror=\"b\"\n",
     "line 2: bad entry \"mirror\""},
    {"name_too_long", kHeader + "if ifName=\"0123456789abcdefg\" auxIfName=\"\" hook=0\n",
     "line 2: bad entry \"if\""},
    {"raw_control_byte", kHeader + "mirror capture=\"a\tb\" mirror=\"c\"\n",
     "line 2: bad entry \"mirror\""},
    {"bad_escape", kHeader + "mirror capture=\"a\\q\" mirror=\"c\"\n",
     "line 2: bad entry \"mirror\""},
    {"unknown_trigger", kHeader + "led 1 trigger=6 brightness=1\n", "line 2: bad entry \"led\""},
};

TEST_P(BadStateTest, FailsWithOneLineAndLeavesTheFile) {
  const BadState &b = GetParam();
  WriteFile(state_, b.content);
  CaptureStderr err;
  EXPECT_EQ(fapi_sys_init(), -1);
  PortInfo info;
  EXPECT_EQ(fapi_port_getstatus(1, &info), -1);  // the other library too
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state_ + ": " + b.problem + "\n" +
                               "quorvel-sim: " + state_ + ": " + b.problem + "\n");
  EXPECT_EQ(ReadFile(state_), b.content);
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"fapi_sys_init -> -1", "fapi_port_getstatus port=1 -> -1"}));
}

INSTANTIATE_TEST_SUITE_P(Sim, BadStateTest, testing::ValuesIn(kBadStates),
                         [](const testing::TestParamInfo<BadState> &i) { return i.param.name; });

TEST_F(SimTest, UnreadableStateFile) {
  // A directory in its place: unreadable even for root.
  ASSERT_EQ(mkdir(state_.c_str(), 0755), 0);
  CaptureStderr err;
  EXPECT_EQ(fapi_sys_init(), -1);
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state_ + ": cannot read: Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_directory(state_));
  EXPECT_TRUE(std::filesystem::is_empty(state_));
}

TEST_F(SimTest, StateDirectoryThatCannotExist) {
  WriteFile(dir_ + "/file", "");
  std::string path = dir_ + "/file/sub/state";
  setenv("QUORVEL_SIM_STATE", path.c_str(), 1);
  CaptureStderr err;
  EXPECT_EQ(fapi_sys_init(), -1);
  EXPECT_EQ(err.Release(),
            "quorvel-sim: " + path + ": cannot lock " + path + ".lock: Not a directory\n");
}

TEST_F(SimTest, DefaultPathsAndMissingDirectories) {
  unsetenv("QUORVEL_SIM_STATE");
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  const char *xdg = getenv("XDG_STATE_HOME");
  std::string saved_xdg = xdg ? xdg : "";

  setenv("XDG_STATE_HOME", (dir_ + "/xdg/deeper").c_str(), 1);
  EXPECT_EQ(fapi_sys_init(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/xdg/deeper/quorvel-sim/state"));

  setenv("XDG_STATE_HOME", "", 1);  // empty: as if unset
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  EXPECT_EQ(fapi_sys_init(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/home/.local/state/quorvel-sim/state"));

  setenv("HOME", saved_home.c_str(), 1);
  if (xdg)
    setenv("XDG_STATE_HOME", saved_xdg.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

// Fifty processes at once, each attaching its own interface and reading a
// port's counters (every read counts up that port's read count): no update
// may be lost.
TEST_F(SimTest, ConcurrentRunsLoseNothing) {
  constexpr int kProcs = 50, kReads = 10;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcs; ++i) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      PPAInterface intf;
      memset(&intf, 0, sizeof intf);
      snprintf(intf.ifName, sizeof intf.ifName, "if%d", i);
      bool ok = fapi_sys_if_attach(&intf) == 0;
      for (int k = 0; k < kReads; ++k) {
        RmonCounters c;
        ok = fapi_rmon_get(1, &c) == 0 && ok;
      }
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RmonCounters c;
  ASSERT_EQ(fapi_rmon_get(1, &c), 0);
  EXPECT_EQ(c.dropEvents, 7u * (kProcs * kReads + 1));
  for (int i = 0; i < kProcs; ++i) {
    PPAInterface intf;
    memset(&intf, 0, sizeof intf);
    snprintf(intf.ifName, sizeof intf.ifName, "if%d", i);
    EXPECT_EQ(fapi_sys_if_detach(&intf), 0) << i;
  }
  EXPECT_EQ(TakeJournal().size(), static_cast<size_t>(kProcs * (kReads + 1) + 1 + kProcs));
  EXPECT_FALSE(std::filesystem::exists(state_ + ".tmp"));
}

}  // namespace
}  // namespace simtest
