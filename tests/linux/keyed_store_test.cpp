// Keyed lines of the durable store: setting keys replaces their lines alone,
// and reading hands over the lines that hold a key.
#include "keyed_store.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "files.h"

namespace {

using linuxtest::TempDir;

// Runs `body` in a process of its own (the configuration is read once per
// process) with the store at `store`: its exit status.
template <typename F>
int with_store(const std::string &store, F body) {
  linuxtest::ConfigFile config("store " + store + "\n");
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QUORVEL_LINUX_CONFIG", config.path().c_str(), 1);
    _exit(body());
  }
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(KeyedStore, SettingKeysKeepsEveryOtherLine) {
  const struct {
    const char *before;  // null: no store file yet
    std::vector<qvlinux::KeyValue> kv;
    const char *after;
  } cases[] = {
      {nullptr, {{"ifstate.16", "3"}}, "ifstate.16 3\n"},
      {"sys.wanphy 1\nifstate.16 4\nsomething else\n",
       {{"ifstate.16", "2"}},
       "sys.wanphy 1\nifstate.16 2\nsomething else\n"},
      // A key that begins another key is not that key.
      {"ifstate.16 4\n", {{"ifstate.1", "0"}}, "ifstate.16 4\nifstate.1 0\n"},
      {"ifstate.1 1\nifstate.16 4", {{"ifstate.16", "1"}}, "ifstate.1 1\nifstate.16 1\n"},
      {"no line break at the end", {{"ifstate.0", "1"}}, "no line break at the end\nifstate.0 1\n"},
      // Several keys: each where its first line stood, the missing ones at
      // the end; a key's further lines go, blank lines and lines without a
      // blank stay.
      {"b 1\n\nother\na 1\nb 2\na\n",
       {{"a", "7"}, {"c", "8"}, {"b", "9"}},
       "b 9\n\nother\na 7\na\nc 8\n"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    std::string store = dir / "state";
    ASSERT_TRUE(!c.before || linuxtest::write_file(store, c.before));
    EXPECT_EQ(
        with_store(store, [&] { return -qvlinux::write_keyed_lines(c.kv.data(), c.kv.size()); }), 0)
        << c.kv[0].key;
    EXPECT_EQ(linuxtest::read_file(store), c.after) << (c.before ? c.before : "(none)");
  }
}

TEST(KeyedStore, AFailedStepWritesNothingAndAFailedWriteUndoesTheStep) {
  TempDir dir;
  std::string store = dir / "state";
  ASSERT_TRUE(linuxtest::write_file(store, "a 1\n"));
  const qvlinux::KeyValue kv = {"a", "2"};
  struct Log {
    int result;
    int ran = 0, undone = 0;
  };
  auto step_of = [](Log *log) {
    return qvlinux::LockedStep{[](void *ctx) {
                                 auto *l = static_cast<Log *>(ctx);
                                 ++l->ran;
                                 return l->result;
                               },
                               [](void *ctx) { ++static_cast<Log *>(ctx)->undone; }, log};
  };
  // The child's exit status: the result's errno, ten times the runs and a
  // hundred times the undos.
  auto attempt = [&](int result) {
    return with_store(store, [&] {
      Log log = {result};
      qvlinux::LockedStep step = step_of(&log);
      int r = qvlinux::write_keyed_lines(&kv, 1, &step);
      return -r + 10 * log.ran + 100 * log.undone;
    });
  };
  EXPECT_EQ(attempt(-EIO), EIO + 10 + 100);
  EXPECT_EQ(linuxtest::read_file(store), "a 1\n");
  chmod(store.c_str(), 0444);  // refused by the store as read-only, root's too
  EXPECT_EQ(attempt(0), EACCES + 10 + 100);
  EXPECT_EQ(linuxtest::read_file(store), "a 1\n");
  chmod(store.c_str(), 0644);
  EXPECT_EQ(attempt(0), 10);
  EXPECT_EQ(linuxtest::read_file(store), "a 2\n");
}

TEST(KeyedStore, ReadingHandsOverTheLinesWithAKey) {
  TempDir dir;
  std::string store = dir / "state";
  EXPECT_EQ(
      with_store(
          store,
          [] { return qvlinux::read_keyed_lines([](const qvlinux::KeyedLine &) { return 1; }); }),
      0)
      << "a missing store holds no line";
  ASSERT_TRUE(linuxtest::write_file(store, "no-blank\na 1 2\n\nb \nc 3"));
  std::string got = dir / "got";
  ASSERT_EQ(with_store(store,
                       [&] {
                         std::string text;
                         int r = qvlinux::read_keyed_lines([&](const qvlinux::KeyedLine &l) {
                           text += std::to_string(l.number) + "[" + std::string(l.key, l.key_len) +
                                   "][" + std::string(l.value, l.value_len) + "]";
                           return l.key[0] == 'c' ? -EBADMSG : 0;
                         });
                         linuxtest::write_file(got, text);
                         return -r;
                       }),
            EBADMSG);
  EXPECT_EQ(linuxtest::read_file(got), "2[a][1 2]4[b][]5[c][3]");
}

}  // namespace
