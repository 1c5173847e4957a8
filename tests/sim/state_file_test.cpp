// The state file: hand-written files, corrupt and unreadable files, where
// it lives by default, and concurrent runs.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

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
    // Attached names are compared as C texts: one must end within its field.
    {"if_name_fills_field", kHeader + "if ifName=\"0123456789abcdef\" auxIfName=\"\" hook=0\n",
     "line 2: bad entry \"if\""},
    // One byte past the bound, most of it a comment.
    {"over_bound", kHeader + "#" + std::string((1 << 20) - kHeader.size(), 'x'),
     "larger than 1048576 bytes"},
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

// Runs `f` in a forked child that a watchdog ends after 30 s, so that a call
// that waits for ever fails the test instead of stalling the suite. True
// when the child returned true.
template <typename F>
bool InWatchedChild(F f) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    _exit(f() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Something other than a regular file in place of the state: every call
// fails at once with one line, and no lock file is made beside it (nor
// beside /dev/null).
TEST_F(SimTest, StateThatIsNotARegularFile) {
  std::string fifo = dir_ + "/fifo", socket_path = dir_ + "/socket";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof addr.sun_path);
  memcpy(addr.sun_path, socket_path.c_str(), socket_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  for (const std::string &path : {fifo, socket_path, std::string("/dev/null")}) {
    setenv("QUORVEL_SIM_STATE", path.c_str(), 1);
    CaptureStderr err;
    EXPECT_TRUE(InWatchedChild([] {
      PortInfo info;
      return fapi_sys_init() == -1 && fapi_port_getstatus(1, &info) == -1;
    })) << path;
    std::string line = "quorvel-sim: " + path + ": not a regular file\n";
    EXPECT_EQ(err.Release(), line + line);
    EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << path;
  }
  close(sock);
  EXPECT_EQ(TakeJournal().size(), 6u);
}

// Whether process `pid` waits for a POSIX lock, as /proc/locks shows it.
bool WaitsForLock(pid_t pid) {
  std::istringstream in(ReadFile("/proc/locks"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string number, arrow, kind, mode, type, owner;
    if (words >> number >> arrow >> kind >> mode >> type >> owner && arrow == "->" &&
        kind == "POSIX" && owner == std::to_string(pid))
      return true;
  }
  return false;
}

// A FIFO put in place while a call waits for the lock, after the call's
// first look found no file: the call refuses it when it opens it, rather
// than wait with the lock held for a writer that never comes.
TEST_F(SimTest, FifoPutInPlaceWhileTheCallWaitsForTheLock) {
  if (access("/proc/locks", R_OK) != 0) GTEST_SKIP() << "needs /proc/locks";
  int lock = open((state_ + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_SETLK, &fl), 0);
  CaptureStderr err;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    _exit(fapi_sys_init() == -1 ? 0 : 1);
  }
  bool waiting = false;
  for (int i = 0; i < 30000 && !(waiting = WaitsForLock(pid)); ++i) usleep(1000);
  EXPECT_TRUE(waiting);
  ASSERT_EQ(mkfifo(state_.c_str(), 0644), 0);
  close(lock);  // releases the lock
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state_ + ": not a regular file\n");
}

// A read-only state file is read, but a change is refused rather than
// renamed over it: the file keeps its content and its mode.
TEST_F(SimTest, ReadOnlyStateIsNeverReplaced) {
  const std::string content =
      "quorvel-sim state 1\nport 2 linkState=0 bitRate=10 duplexMode=0 portStatus=1 "
      "rmonReads=0\n";
  WriteFile(state_, content);
  ASSERT_EQ(chmod(state_.c_str(), 0444), 0);
  CaptureStderr err;
  PortInfo info;
  ASSERT_EQ(fapi_port_getbitrate(2, &info), 0);
  EXPECT_EQ(info.bitRate, 10);
  EXPECT_EQ(fapi_port_setbitrate(2, 100), -1);
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state_ + ": read-only, not replaced\n");
  EXPECT_EQ(ReadFile(state_), content);
  struct stat st;
  ASSERT_EQ(stat(state_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"fapi_port_getbitrate port=2 -> 0",
                                      "fapi_port_setbitrate port=2 rate=100 -> -1"}));
  EXPECT_FALSE(std::filesystem::exists(state_ + ".tmp"));
}

// A change keeps the state file's permission bits, whatever they were.
TEST_F(SimTest, ReplacedStateKeepsItsMode) {
  for (mode_t mode : {0600u, 0640u, 0664u}) {
    ASSERT_EQ(fapi_port_setbitrate(2, 10), 0);
    ASSERT_EQ(chmod(state_.c_str(), mode), 0);
    ASSERT_EQ(fapi_port_setbitrate(2, 100), 0);
    struct stat st;
    ASSERT_EQ(stat(state_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// A state path that is a symbolic link (relative, through a second link)
// stays one: the file it leads to is replaced, and locked beside it.
TEST_F(SimTest, StateThatIsASymbolicLinkStaysOne) {
  std::filesystem::create_directory(dir_ + "/real");
  std::filesystem::create_symlink("real/state", dir_ + "/middle");
  std::filesystem::create_symlink("middle", state_);
  for (int32_t rate : {10, 100}) {  // first made, then replaced
    ASSERT_EQ(fapi_port_setbitrate(2, rate), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(state_));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/middle"));
    EXPECT_NE(ReadFile(dir_ + "/real/state").find("bitRate=" + std::to_string(rate)),
              std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/real/state.lock"));
  EXPECT_FALSE(std::filesystem::exists(state_ + ".lock"));
  PortInfo info;
  ASSERT_EQ(fapi_port_getbitrate(2, &info), 0);
  EXPECT_EQ(info.bitRate, 100);
}

// The same for a caller that may not write a file it could rename over:
// someone else's file in a directory of the caller's own.
TEST_F(SimTest, StateOfAnotherUserIsNeverReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string own = dir_ + "/own", state = own + "/state";
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
  ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
  WriteFile(state, "quorvel-sim state 1\n");
  ASSERT_EQ(chmod(state.c_str(), 0644), 0);  // root's: not writable by the caller
  setenv("QUORVEL_SIM_STATE", state.c_str(), 1);
  setenv("QUORVEL_SIM_JOURNAL", "", 1);
  CaptureStderr err;
  EXPECT_TRUE(InWatchedChild(
      [] { return setgid(65534) == 0 && setuid(65534) == 0 && fapi_sys_init() == -1; }));
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state + ": read-only, not replaced\n");
  EXPECT_EQ(ReadFile(state), "quorvel-sim state 1\n");
}

// The state letter of process `pid` in /proc/<pid>/stat (R, S, D, ...).
char ProcessState(pid_t pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

// The journal line of a call is written before the call lets go of the
// lock. Here the journal is a FIFO kept full, so that the call blocks in the
// journal's write once its change is saved: it must still hold the lock.
TEST_F(SimTest, JournalIsWrittenUnderTheLock) {
  ASSERT_EQ(fapi_sys_uninit(), 0);  // the state file and its lock file exist
  std::filesystem::remove(journal_);
  ASSERT_EQ(mkfifo(journal_.c_str(), 0644), 0);
  int fifo = open(journal_.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  size_t filled = 0;
  for (char byte = 'x'; write(fifo, &byte, 1) == 1;) ++filled;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    _exit(fapi_sys_init() == 0 ? 0 : 1);
  }
  bool blocked = false;
  for (int i = 0; i < 30000 && !blocked; ++i) {
    blocked = StateLine("modules ") == "modules sys=1 ppa=0 cpu=0" && ProcessState(pid) == 'S';
    if (!blocked) usleep(1000);
  }
  EXPECT_TRUE(blocked);
  int lock = open((state_ + ".lock").c_str(), O_RDWR);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_GETLK, &fl), 0);
  close(lock);
  EXPECT_EQ(fl.l_type, F_WRLCK);
  EXPECT_EQ(fl.l_pid, pid);
  std::string read_back;
  int status = 0;
  for (bool ended = false; !ended;) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    char buf[4096];
    for (ssize_t n; (n = read(fifo, buf, sizeof buf)) > 0;) read_back.append(buf, n);
    if (!ended) usleep(1000);
  }
  close(fifo);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_EQ(read_back, std::string(filled, 'x') + "fapi_sys_init -> 0\n");
  std::filesystem::remove(journal_);
}

// The largest state the simulator can be brought to write is read back:
// every table full, every name as long as it may be and escaped byte by
// byte.
TEST_F(SimTest, LargestStateReadsBack) {
  for (int i = 0; i < 64; ++i) {
    PPAInterface intf;
    memset(&intf, 0x01, sizeof intf);
    snprintf(intf.ifName + 11, 5, "%04d", i);  // 15 bytes and the NUL
    intf.hook = 1;
    ASSERT_EQ(fapi_sys_if_attach(&intf), 0) << i;
  }
  for (int i = 0; i < 16; ++i) {
    std::string capture(255, '\x01'), mirror(255, '\x02');
    capture.back() = static_cast<char>('A' + i);
    ASSERT_EQ(fapi_EnablePortMirror(capture.c_str(), mirror.c_str()), 0) << i;
  }
  for (int led = 0; led <= 32; ++led) {
    LEDAttribute attr;
    memset(&attr, 0x01, sizeof attr);
    ASSERT_EQ(FAPI_LEDSetAttribute(led, 2, &attr), 0) << led;
  }
  for (int type = 0; type <= 21; ++type) ASSERT_EQ(FAPI_InterfaceSetState(type, 5, 0), 0);
  SysCfg cfg = {INT32_MIN, INT32_MIN, 255, 255, 255, 255, INT32_MIN};
  ASSERT_EQ(fapi_sys_set(&cfg), 0);
  SysCfg back;
  EXPECT_EQ(fapi_sys_get(&back), 0);
  EXPECT_EQ(back.wanphy, INT32_MIN);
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
