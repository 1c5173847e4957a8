// Keyed lines of the durable store: setting one key replaces its line alone.
#include "keyed_store.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "netns.h"

namespace {

TEST(KeyedStore, SettingAKeyKeepsEveryOtherLine) {
  const struct {
    const char *before;  // null: no store file yet
    const char *key, *value;
    const char *after;
  } cases[] = {
      {nullptr, "ifstate.16", "3", "ifstate.16 3\n"},
      {"sys.wanphy 1\nifstate.16 4\nsomething else\n", "ifstate.16", "2",
       "sys.wanphy 1\nifstate.16 2\nsomething else\n"},
      // A key that begins another key is not that key.
      {"ifstate.16 4\n", "ifstate.1", "0", "ifstate.16 4\nifstate.1 0\n"},
      {"ifstate.1 1\nifstate.16 4", "ifstate.16", "1", "ifstate.1 1\nifstate.16 1\n"},
      {"no line break at the end", "ifstate.0", "1", "no line break at the end\nifstate.0 1\n"},
  };
  for (const auto &c : cases) {
    char dir[] = "/tmp/quorvel-store-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string store = std::string(dir) + "/state";
    if (c.before) std::ofstream(store) << c.before;
    linuxtest::ConfigFile config("store " + store + "\n");
    // The configuration is read once per process: a process for each case.
    pid_t pid = fork();
    if (pid == 0) {
      setenv("QUORVEL_LINUX_CONFIG", config.path().c_str(), 1);
      _exit(qvlinux::store_set(c.key, c.value) == 0 ? 0 : 1);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.key;
    std::stringstream got;
    got << std::ifstream(store).rdbuf();
    EXPECT_EQ(got.str(), c.after) << (c.before ? c.before : "(none)");
    unlink(store.c_str());
    unlink((store + ".lock").c_str());
    rmdir(dir);
  }
}

}  // namespace
