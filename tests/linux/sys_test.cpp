// System services through the tool: the settings stored by one process and
// read back by the next, ipv6Enabled applied to the kernel's switches (in a
// network namespace of the test's own, whose sysctls go with it), the
// refusals, and the module names of the configuration.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>

#include "files.h"

namespace {

using linuxtest::ConfigFile;
using linuxtest::quorvel;
using linuxtest::read_file;
using linuxtest::TempDir;
using linuxtest::write_file;

const char kAll[] = "/proc/sys/net/ipv6/conf/all/disable_ipv6";
const char kDefault[] = "/proc/sys/net/ipv6/conf/default/disable_ipv6";

std::string Switches() { return read_file(kAll) + read_file(kDefault); }

TEST(Sys, SettingsAreStoredAndIpv6IsTheKernelsSwitch) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();
  TempDir dir;
  ConfigFile conf("store " + (dir / "sub/state") + "\n");
  auto r = quorvel(conf, {"eth", "--sys_set", "priwan=ETH", "secwan=CELL", "secActive=ETH",
                          "qosena=1", "ipv6ena=0", "wanlteEna=3", "wanphy=DSLATM"});
  EXPECT_EQ(r.status, 0) << r.err;
  const char kWritten[] =
      "Primary WAN = 1\nSecondary WAN = 5\nSecondary Active = 1\nqosEnabled = 1\n"
      "ipv6Enabled = 0\nwanlteEnabled = 1\nwanphy = 4\n";
  EXPECT_EQ(r.out, kWritten);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Switches(), "1\n1\n");
  EXPECT_EQ(read_file(dir / "sub/state"),
            "priWan 1\nsecWan 5\nsecActive 1\nqosEnabled 1\nwanlteEnabled 1\nwanphy 4\n");

  // The next process reads the store, and IPv6 from the kernel.
  r = quorvel(conf, {"eth", "-I", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWritten);
  // The kernel's "all" switch sets "default" too; a new interface's
  // default alone disabling IPv6 makes it disabled.
  ASSERT_TRUE(write_file(kAll, "0"));
  ASSERT_TRUE(write_file(kDefault, "1"));
  r = quorvel(conf, {"eth", "--sys_get"});
  EXPECT_NE(r.out.find("ipv6Enabled = 0\n"), std::string::npos) << r.out;
  ASSERT_TRUE(write_file(kDefault, "0"));
  r = quorvel(conf, {"eth", "--sys_get"});
  EXPECT_NE(r.out.find("ipv6Enabled = 1\n"), std::string::npos) << r.out;

  // The short syntax writes all seven fields, each in its line; lines of
  // others are kept.
  ASSERT_TRUE(write_file(dir / "sub/state", read_file(dir / "sub/state") + "led 3 on\n"));
  r = quorvel(conf, {"eth", "-D", "-7", "2", "0", "5", "1", "0", "9"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Primary WAN = -7\nSecondary WAN = 2\nSecondary Active = 0\nqosEnabled = 1\n"
            "ipv6Enabled = 1\nwanlteEnabled = 0\nwanphy = 9\n");
  EXPECT_EQ(Switches(), "0\n0\n");
  EXPECT_EQ(read_file(dir / "sub/state"),
            "priWan -7\nsecWan 2\nsecActive 0\nqosEnabled 1\nwanlteEnabled 0\nwanphy 9\n"
            "led 3 on\n");
}

TEST(Sys, ADamagedStoreFailsTheReadAndAWholeRecordReplacesIt) {
  LINUXTEST_TOOL();
  TempDir dir;
  ConfigFile conf("store " + (dir / "state") + "\n");
  for (const char *bad : {"priWan x\n", "secActive 2\n", "wanphy 2147483648\n", "priWan \n"}) {
    ASSERT_TRUE(write_file(dir / "state", bad));
    auto r = quorvel(conf, {"eth", "--sys_get"});
    EXPECT_EQ(r.status, 256 - EINVAL) << bad;
    EXPECT_EQ(r.err.rfind("quorvel-linux: " + (dir / "state") + ": line 1: ", 0), 0u) << r.err;
  }
  ASSERT_TRUE(write_file(dir / "state", "wanphy -2147483648\n"));
  auto r = quorvel(conf, {"eth", "--sys_get"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wanphy = -2147483648\n"), std::string::npos) << r.out;
}

TEST(Sys, WithoutNetAdminSettingsFailWithEpermAndChangeNothing) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();  // root's own write below changes the namespace's switches only
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  ConfigFile conf("store " + (dir / "state") + "\n");
  chmod(conf.path().c_str(), 0644);
  ASSERT_EQ(quorvel(conf, {"eth", "-D", "1", "5", "1", "0", "1", "0", "3"}).status, 0);
  std::string stored = read_file(dir / "state"), switches = Switches();
  // setpriv before the tool (and its emulator): nobody, no capability; or
  // root without any capability where nobody cannot reach the build tree
  // (a clone below a directory closed to others).
  std::vector<std::string> unprivileged = {
      "setpriv", "--reuid",        "65534",           "--regid",
      "65534",   "--clear-groups", "--inh-caps=-all", "--bounding-set=-all"};
  if (quorvel(conf, {"--version"}, unprivileged).status != 0)
    unprivileged = {"setpriv", "--inh-caps=-all", "--bounding-set=-all"};
  auto as_nobody = [&](const std::vector<std::string> &words) {
    return quorvel(conf, words, unprivileged);
  };
  auto r = as_nobody({"-j", "eth", "--sys_set", "ipv6ena=0", "priwan=CELL"});
  EXPECT_EQ(r.status, 256 - EPERM) << r.err;
  EXPECT_NE(r.out.find("\"result\":-1,\"read_result\":0,"), std::string::npos) << r.out;
  // The write's reason stays the command's, though the read-back after it
  // succeeded.
  EXPECT_NE(r.out.find("\"reason\":\"settings: Operation not permitted (CAP_NET_ADMIN needed)\"}"),
            std::string::npos)
      << r.out;
  r = as_nobody({"eth", "-D", "2", "0", "0", "0", "0", "0", "0"});
  EXPECT_EQ(r.status, 256 - EPERM) << r.err;
  EXPECT_EQ(r.out.substr(0, 41), "FAPI sys set failed..\nPriWAN-FAPI_SYS_SET") << r.out;
  EXPECT_EQ(read_file(dir / "state"), stored);
  EXPECT_EQ(Switches(), switches);
  // Reading needs no privilege.
  r = as_nobody({"eth", "-I", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 34), "Primary WAN = 1\nSecondary WAN = 5\n");
}

// A write that fails leaves both switches as they were, though writing
// "all" changes "default" too (the store is read-only, even for root).
TEST(Sys, AFailedWriteSetsBothIpv6SwitchesBack) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();
  TempDir dir;
  ConfigFile conf("store " + (dir / "state") + "\n");
  ASSERT_TRUE(write_file(dir / "state", "priWan 0\n"));
  ASSERT_EQ(chmod((dir / "state").c_str(), 0444), 0);
  struct {
    const char *all, *dflt, *words;
  } cases[] = {{"1", "1", "ipv6ena=1"}, {"0", "1", "ipv6ena=1"}, {"0", "0", "ipv6ena=0"}};
  for (const auto &c : cases) {
    ASSERT_TRUE(write_file(kAll, c.all));
    ASSERT_TRUE(write_file(kDefault, c.dflt));
    auto r = quorvel(conf, {"eth", "--sys_set", c.words});
    EXPECT_EQ(r.status, 256 - EACCES) << r.err;
    EXPECT_EQ(Switches(), std::string(c.all) + "\n" + c.dflt + "\n") << c.words;
  }
}

// A store write that finds its filesystem full (a tmpfs of a few pages, in
// a mount namespace of the test's own) leaves the old store whole, for the
// next reader too, and nothing beside it.
TEST(Sys, AFullFilesystemLeavesTheOldStoreWhole) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "skipped: no mount namespace: " << strerror(errno);
  TempDir dir;
  ASSERT_EQ(mount("qvfull", dir.path().c_str(), "tmpfs", 0, "size=32k,mode=0755"), 0)
      << strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir.path()};
  ConfigFile conf("store " + (dir / "state") + "\n");
  ASSERT_EQ(quorvel(conf, {"eth", "-D", "1", "5", "1", "0", "1", "0", "3"}).status, 0);
  const std::string stored = read_file(dir / "state");
  int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  close(fd);
  auto r = quorvel(conf, {"eth", "-D", "2", "4", "0", "1", "1", "1", "4"});
  EXPECT_EQ(r.status, 256 - ENOSPC) << r.err;
  EXPECT_NE(r.err.find(": cannot write " + (dir / "state.tmp") + ": No space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(dir / "state"), stored);
  EXPECT_FALSE(std::filesystem::exists(dir / "state.tmp"));
  r = quorvel(conf, {"eth", "-I", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 34), "Primary WAN = 1\nSecondary WAN = 5\n");
}

TEST(Sys, ModuleNamesOfTheConfigurationAreModuleNamesOnly) {
  LINUXTEST_TOOL();
  for (const char *name : {"../../tmp/x", "/lib/modules/x.ko", "x.ko", "a;b", "$(id)"}) {
    ConfigFile conf(std::string("module ") + name + "\n");
    auto r = quorvel(conf, {"eth", "-A", "1"});
    EXPECT_EQ(r.status, 256 - EINVAL) << name;
    EXPECT_EQ(r.out, "FAPI sys init FAIL..\nInvalid Command \n") << name;
    EXPECT_EQ(r.err, "quorvel-linux: " + conf.path() +
                         ":1: module: not a module name\nquorvel-linux: " + conf.path() +
                         ": bad configuration (its problems above, or quorvel --backend)\n")
        << name;
  }
  // A module the kernel has none of: -ENOENT, for loading and unloading.
  ConfigFile conf("module qv_no_such_module\n");
  for (const char *word : {"--sys_init", "--sys_uninit"}) {
    auto r = quorvel(conf, {"eth", word});
    EXPECT_EQ(r.status, 256 - ENOENT) << word;
    EXPECT_EQ(r.err, "quorvel-linux: qv_no_such_module: No such file or directory (module)\n")
        << word;
  }
}

}  // namespace
