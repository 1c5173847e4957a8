// The configuration of a process that runs many operations (a batch): an
// edit of the file made between two of them is seen by the next, as a
// process of its own would see it.
#include <stdio.h>
#include <stdlib.h>

#include "conf.h"
#include "netns.h"

namespace {

void write_file(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(text.c_str(), f);
  fclose(f);
}

std::string port2() {
  const char *ifname = nullptr;
  int r = qvlinux::port_interface(2, &ifname);
  return r != 0 ? "error " + std::to_string(r) : ifname;
}

TEST(ConfigReread, AnEditBetweenOperationsIsSeenByTheNext) {
  linuxtest::ConfigFile file("port 2 lan1\n");
  setenv("QUORVEL_LINUX_CONFIG", file.path().c_str(), 1);
  EXPECT_EQ(port2(), "lan1");
  EXPECT_EQ(port2(), "lan1");
  write_file(file.path(), "port 2 wan10\n");  // another size
  EXPECT_EQ(port2(), "wan10");
  write_file(file.path(), "port 2 wan10 x\n");  // a bad line fails every operation
  EXPECT_EQ(port2(), "error " + std::to_string(-EINVAL));
  EXPECT_EQ(port2(), "error " + std::to_string(-EINVAL));
  // Replaced by another file of the same size (another inode).
  std::string next = file.path() + ".new";
  write_file(next, "port 2 wan11\n");
  ASSERT_EQ(rename(next.c_str(), file.path().c_str()), 0);
  EXPECT_EQ(port2(), "wan11");
  // Removed: an empty configuration.
  ASSERT_EQ(unlink(file.path().c_str()), 0);
  EXPECT_EQ(port2(), "error " + std::to_string(-ENODEV));
  write_file(file.path(), "port 2 lan1\n");
  EXPECT_EQ(port2(), "lan1");
}

}  // namespace
