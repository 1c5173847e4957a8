// Where the state lives, and who changes it: a directory or a symbolic link
// that another user could change is refused before anything is made there,
// links planted beside the state are never followed, missing directories
// are made 0755 whatever the umask, and concurrent fapi_sys_set calls keep
// each other's fields.
#include <sys/stat.h>

#include "sim_fixture.h"

namespace simtest {
namespace {

// A place for the state that someone else could change: its directory
// (under the test's own) with `mode`, owned by `owner`; `foreign_link`: the
// state's path is a symbolic link of another user's to the victim's file.
struct Unsafe {
  const char *name;
  mode_t mode;
  uid_t owner;
  bool foreign_link;
  const char *problem;  // after "quorvel-sim: <state>: "; %s: the directory or the link
};

constexpr uid_t kSelf = static_cast<uid_t>(-1), kNobody = 65534;
constexpr char kWritable[] = "directory %s can be written by other users, not used";

const Unsafe kUnsafe[] = {
    {"world_writable", 0777, kSelf, false, kWritable},
    {"sticky_world_writable", 01777, kSelf, false, kWritable},
    {"group_writable", 0775, kSelf, false, kWritable},
    {"another_users", 0755, kNobody, false, kWritable},
    {"link_of_another_user", 0755, kSelf, true,
     "symbolic link %s belongs to another user, not followed"},
};

class UnsafeStateTest : public SimTest, public testing::WithParamInterface<Unsafe> {};

// The probe's attack: the state's name and the names beside it planted as
// links to files the victim owns. Nothing is written or made through them.
TEST_P(UnsafeStateTest, IsRefusedAndNothingIsWrittenThroughIt) {
  const Unsafe &u = GetParam();
  if ((u.owner != kSelf || u.foreign_link) && geteuid() != 0)
    GTEST_SKIP() << "needs root to act as another user";
  std::string pub = dir_ + "/pub", victim = dir_ + "/victim", made = dir_ + "/made",
              state = pub + "/state";
  WriteFile(victim, "the victim's\n");
  ASSERT_EQ(mkdir(pub.c_str(), 0755), 0);
  ASSERT_EQ(symlink(victim.c_str(), (state + ".tmp").c_str()), 0);
  ASSERT_EQ(symlink(made.c_str(), (state + ".lock").c_str()), 0);
  if (u.foreign_link) {
    ASSERT_EQ(symlink(victim.c_str(), state.c_str()), 0);
    ASSERT_EQ(lchown(state.c_str(), kNobody, kNobody), 0);
  }
  if (u.owner != kSelf) {
    ASSERT_EQ(chown(pub.c_str(), u.owner, u.owner), 0);
  }
  ASSERT_EQ(chmod(pub.c_str(), u.mode), 0);
  setenv("QUORVEL_SIM_STATE", state.c_str(), 1);
  CaptureStderr err;
  EXPECT_EQ(fapi_sys_init(), -1);
  char problem[512];
  snprintf(problem, sizeof problem, u.problem, (u.foreign_link ? state : pub).c_str());
  EXPECT_EQ(err.Release(), "quorvel-sim: " + state + ": " + problem + "\n");
  EXPECT_EQ(ReadFile(victim), "the victim's\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(made)));
  if (!u.foreign_link) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(state)));
  }
}

INSTANTIATE_TEST_SUITE_P(Sim, UnsafeStateTest, testing::ValuesIn(kUnsafe),
                         [](const testing::TestParamInfo<Unsafe> &i) { return i.param.name; });

// In the caller's own directory too, a link in place of the lock file or
// the temporary file is never followed: the lock is refused, the temporary
// file made afresh.
TEST_F(SimTest, LinksBesideTheStateAreNeverFollowed) {
  std::string victim = dir_ + "/victim", made = dir_ + "/made";
  WriteFile(victim, "the victim's\n");
  ASSERT_EQ(symlink(made.c_str(), (state_ + ".lock").c_str()), 0);
  {
    CaptureStderr err;
    EXPECT_EQ(fapi_sys_init(), -1);
    EXPECT_EQ(err.Release(), "quorvel-sim: " + state_ + ": cannot lock " + state_ +
                                 ".lock: Too many levels of symbolic links\n");
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(made)));
  EXPECT_FALSE(std::filesystem::exists(state_));
  ASSERT_EQ(unlink((state_ + ".lock").c_str()), 0);

  ASSERT_EQ(symlink(victim.c_str(), (state_ + ".tmp").c_str()), 0);
  EXPECT_EQ(fapi_sys_init(), 0);
  EXPECT_EQ(ReadFile(victim), "the victim's\n");
  EXPECT_FALSE(std::filesystem::is_symlink(state_));
  EXPECT_EQ(StateLine("modules "), "modules sys=1 ppa=0 cpu=0");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(state_ + ".tmp")));
}

TEST_F(SimTest, MissingDirectoriesAreMade0755WhateverTheUmask) {
  for (mode_t mask : {0, 077}) {
    std::string top = dir_ + "/u" + std::to_string(mask);
    setenv("QUORVEL_SIM_STATE", (top + "/a/state").c_str(), 1);
    mode_t saved = umask(mask);
    int32_t r = fapi_sys_init();
    umask(saved);
    ASSERT_EQ(r, 0) << mask;
    for (const std::string &d : {top, top + "/a"}) {
      struct stat st;
      ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
      EXPECT_EQ(st.st_mode & 07777, 0755u) << d << " under umask " << mask;
    }
  }
}

// Three processes read the record, and only once all have read it does
// each set a field of its own: every field stays set. A process's own
// later write of a field it wrote before counts too.
TEST_F(SimTest, ConcurrentSysSetsKeepEachOthersFields) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int k = 0; k < 3; ++k) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      SysCfg cfg;
      bool ok = fapi_sys_get(&cfg) == 0;
      char c = 'x';
      ok = write(ready[1], &c, 1) == 1 && read(go[0], &c, 1) == 1 && ok;
      (k == 0 ? cfg.priWan : k == 1 ? cfg.secWan : cfg.wanphy) = k + 3;
      _exit(ok && fapi_sys_set(&cfg) == 0 ? 0 : 1);
    }
    pids.push_back(pid);
  }
  char c;
  for (int k = 0; k < 3; ++k) ASSERT_EQ(read(ready[0], &c, 1), 1);  // every child has read
  ASSERT_EQ(write(go[1], "xyz", 3), 3);
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SysCfg back;
  ASSERT_EQ(fapi_sys_get(&back), 0);
  EXPECT_EQ(back.priWan, 3);
  EXPECT_EQ(back.secWan, 4);
  EXPECT_EQ(back.wanphy, 5);

  back.priWan = 7;
  ASSERT_EQ(fapi_sys_set(&back), 0);
  back.priWan = 3;  // back to what was read
  ASSERT_EQ(fapi_sys_set(&back), 0);
  SysCfg again;
  ASSERT_EQ(fapi_sys_get(&again), 0);
  EXPECT_EQ(again.priWan, 3);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

}  // namespace
}  // namespace simtest
