// Helpers of the Linux backend's container tests: a fresh network namespace
// for the test, veth pairs made over the backend's own netlink layer, and
// the tool run black-box against the backend's libraries.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "linux_paths.h"
#include "netlink.h"

namespace linuxtest {

// Moves this test process into a network namespace of its own (each test
// runs as a process of its own). Empty: done; else why it cannot be.
inline std::string enter_netns() {
  static std::string why = [] {
    if (geteuid() != 0) return std::string("needs root for a network namespace");
    if (unshare(CLONE_NEWNET) != 0) return std::string("unshare(CLONE_NEWNET): ") + strerror(errno);
    return std::string();
  }();
  return why;
}

#define LINUXTEST_NETNS()                                   \
  do {                                                      \
    std::string why_ = ::linuxtest::enter_netns();          \
    if (!why_.empty()) GTEST_SKIP() << "skipped: " << why_; \
  } while (0)

// Whether this test runs under an emulator (qemu-user).
inline bool emulated() { return kEmulator[0] != nullptr; }

// A veth pair made with RTM_NEWLINK: 0 or the kernel's -errno.
inline int add_veth_nl(qvnl::Socket &s, const char *name, const char *peer) {
  qvnl::Msg m(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
  m.put_header(sizeof(ifinfomsg));
  m.put_str(IFLA_IFNAME, name);
  size_t info = m.begin_nest(IFLA_LINKINFO);
  m.put_str(IFLA_INFO_KIND, "veth");
  size_t data = m.begin_nest(IFLA_INFO_DATA);
  size_t p = m.begin_nest(VETH_INFO_PEER);
  m.put_header(sizeof(ifinfomsg));
  m.put_str(IFLA_IFNAME, peer);
  m.end_nest(p);
  m.end_nest(data);
  m.end_nest(info);
  return s.request(m);
}

struct Result;
inline Result run(const std::vector<std::string> &argv, const std::vector<std::string> &env);

// A veth pair: over the backend's netlink layer natively, with ip(8) under
// qemu-user (which passes nested attributes of requests untranslated).
inline int add_veth(qvnl::Socket &s, const char *name, const char *peer);

inline int del_link(qvnl::Socket &s, const char *name) {
  qvnl::Msg m(RTM_DELLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  m.put_str(IFLA_IFNAME, name);
  return s.request(m);
}

struct Result {
  std::string out, err;
  int status = -1;  // exit status; 128 + signal when killed
};

// Runs a program with `env` added to the environment, collecting its output.
inline Result run(const std::vector<std::string> &argv, const std::vector<std::string> &env) {
  Result r;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  char buf[4096];
  ssize_t n;
  // Small outputs: stdout first, then stderr, without deadlock for a few KiB.
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, n);
  while ((n = read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, n);
  close(out[0]);
  close(err[0]);
  int st;
  if (waitpid(pid, &st, 0) == pid) r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

inline int add_veth(qvnl::Socket &s, const char *name, const char *peer) {
  if (!emulated()) return add_veth_nl(s, name, peer);
  Result r = run({"ip", "link", "add", name, "type", "veth", "peer", "name", peer}, {});
  return r.status == 0 ? 0 : r.err.find("File exists") != std::string::npos ? -EEXIST : -EIO;
}

// A configuration file for the backend, removed at the end of the test.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string &text) {
    char tmpl[] = "/tmp/quorvel-linux-test-XXXXXX";
    int fd = mkstemp(tmpl);
    path_ = tmpl;
    if (fd >= 0) {
      ssize_t w = write(fd, text.data(), text.size());
      (void)w;
      close(fd);
    }
  }
  ~ConfigFile() { unlink(path_.c_str()); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// The tool run over the backend with the configuration `config`; `before`:
// the words of a program that runs it (setpriv ...), ahead of the emulator.
inline Result quorvel(const ConfigFile &config, const std::vector<std::string> &words,
                      const std::vector<std::string> &before = {}) {
  std::vector<std::string> argv = before;
  for (const char *const *e = kEmulator; *e; ++e) argv.push_back(*e);
  argv.push_back(kTool);
  argv.insert(argv.end(), words.begin(), words.end());
  return run(argv, {std::string("LD_LIBRARY_PATH=") + kBackendDir,
                    "QUORVEL_LINUX_CONFIG=" + config.path()});
}

#define LINUXTEST_TOOL() \
  if (!*::linuxtest::kTool) GTEST_SKIP() << "skipped: the tool is linked against other libraries"

}  // namespace linuxtest
