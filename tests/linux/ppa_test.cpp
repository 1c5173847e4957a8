// Acceleration through the tool: the nft transactions the backend hands to
// the configured nft program (a stand-in here that keeps its script and
// answers as told), how nft's errors become results, and the names that
// never reach a script.
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "files.h"
#include "nft.h"

namespace {

using linuxtest::ConfigFile;
using linuxtest::quorvel;

// A stand-in for nft in a directory of its own: it keeps its arguments,
// environment and script, and when the file "answer" is there prints it
// on stderr and fails.
class FakeNft {
 public:
  FakeNft() {
    linuxtest::write_file(dir_ / "nft",
                          "#!/bin/sh\n"
                          "d=${0%/*}\n"
                          "echo \"$*\" >\"$d/args\"\n"
                          "env >\"$d/env\"\n"
                          "cat >\"$d/script\"\n"
                          "[ -f \"$d/answer\" ] || exit 0\n"
                          "cat \"$d/answer\" >&2\n"
                          "exit 1\n");
    chmod((dir_ / "nft").c_str(), 0755);
  }
  std::string config(const std::string &more = "") const {
    return "nft " + (dir_ / "nft") + "\n" + more;
  }
  void answer(const std::string &text) const { linuxtest::write_file(dir_ / "answer", text); }
  std::string script() const { return linuxtest::read_file(dir_ / "script"); }
  std::string args() const { return linuxtest::read_file(dir_ / "args"); }
  std::string path() const { return dir_ / "nft"; }
  std::string env() const { return linuxtest::read_file(dir_ / "env"); }
  bool ran() const { return access((dir_ / "args").c_str(), F_OK) == 0; }

 private:
  linuxtest::TempDir dir_;
};

const char kInit[] =
    "add table inet quorvel\n"
    "delete table inet quorvel\n"
    "table inet quorvel {\n"
    "\tset lan { type ifname; }\n"
    "\tset wan { type ifname; }\n"
    "\tflowtable ft { hook ingress priority filter;%s }\n"
    "\tchain forward { type filter hook forward priority filter; policy accept; }\n"
    "}\n"
    "%s%s";
const char kLanRule[] =
    "add rule inet quorvel forward ct state established ct direction original iifname @lan "
    "flow add @ft\n";
const char kWanRule[] =
    "add rule inet quorvel forward ct state established ct direction original iifname @wan "
    "flow add @ft\n";

std::string init_script(bool offload) {
  char buf[1024];
  snprintf(buf, sizeof buf, kInit, offload ? " flags offload;" : "", kLanRule, kWanRule);
  return buf;
}

struct Case {
  const char *name;
  std::vector<std::string> words;
  std::string config;  // after the nft line
  std::string out;
  std::string script;
};

TEST(Ppa, EachOperationIsOneNftTransaction) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();  // only lo: the one interface the tool finds
  const Case cases[] = {
      {"init", {"eth", "-S", "1"}, "", "system defaults \nPPA INIT SUCCESS\n", init_script(false)},
      {"init offloaded",
       {"eth", "--ppa_init"},
       "offload on\n",
       "system defaults \nPPA INIT SUCCESS..\n",
       init_script(true)},
      {"uninit",
       {"eth", "-P", "1"},
       "",
       "PPA EXIT SUCCESS\n",
       "add table inet quorvel\ndelete table inet quorvel\n"},
      {"LAN only",
       {"eth", "-T", "1", "0"},
       "",
       "enable_lan=1, enable_wan=0\nPPA Control commad executed successfully\n",
       std::string("flush chain inet quorvel forward\n") + kLanRule},
      {"neither",
       {"eth", "-T", "0", "0"},
       "",
       "enable_lan=0, enable_wan=0\nPPA Control commad executed successfully\n",
       "flush chain inet quorvel forward\n"},
      {"attach to WAN",
       {"eth", "-R", "lo", "wan"},
       "",
       "Interface lo add to PPA successfully..\n",
       "add element inet quorvel lan { \"lo\" }\n"
       "delete element inet quorvel lan { \"lo\" }\n"
       "add element inet quorvel wan { \"lo\" }\n"
       "add flowtable inet quorvel ft { hook ingress priority filter; devices = { \"lo\" }; }\n"},
      {"detach from LAN",
       {"eth", "--ppa_del", "interface=lo", "hook=LAN"},
       "",
       "Interface lo deleted successfully\n",
       "delete element inet quorvel lan { \"lo\" }\n"
       "delete flowtable inet quorvel ft { hook ingress priority filter; devices = { \"lo\" }; "
       "}\n"},
  };
  for (const Case &c : cases) {
    FakeNft nft;
    ConfigFile config(nft.config(c.config));
    linuxtest::Result r = quorvel(config, c.words);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(nft.script(), c.script) << c.name;
    EXPECT_EQ(nft.args(), "-f -\n") << c.name;
    // A clean environment: nothing of the caller's reaches nft.
    EXPECT_EQ(nft.env().find("QUORVEL_LINUX_CONFIG"), std::string::npos) << c.name;
    EXPECT_NE(nft.env().find("LC_ALL=C\n"), std::string::npos) << c.name;
  }
}

TEST(Ppa, NftsErrorsBecomeTheKernelsErrno) {
  LINUXTEST_TOOL();
  const struct {
    const char *answer;
    int status;  // exit status: the errno's negative, as a byte
    const char *relayed;
  } cases[] = {
      {"/dev/stdin:1:19-25: Error: Could not process rule: No such file or directory\n"
       "delete table inet quorvel\n                  ^^^^^^^\n",
       256 - ENOENT,
       "quorvel-linux: nft: /dev/stdin:1:19-25: Error: Could not process rule: No such file or "
       "directory\n"},
      {"netlink: Error: cache initialization failed: Operation not permitted\n", 256 - EPERM,
       "quorvel-linux: nft: netlink: Error: cache initialization failed: Operation not "
       "permitted\n"},
      {"/dev/stdin:1:1-3: Error: syntax error, unexpected junk\n", 256 - EIO,
       "quorvel-linux: nft: /dev/stdin:1:1-3: Error: syntax error, unexpected junk\n"},
      {"", 256 - EIO, ""},
  };
  for (const auto &c : cases) {
    FakeNft nft;
    nft.answer(c.answer);
    ConfigFile config(nft.config());
    linuxtest::Result r = quorvel(config, {"eth", "-P", "1"});
    EXPECT_EQ(r.status, c.status) << c.answer;
    EXPECT_EQ(r.out, "PPA EXIT failed\nInvalid Command \n") << c.answer;
    // nft's own line, then the backend's reason, naming the program.
    EXPECT_EQ(r.err.substr(0, strlen(c.relayed)), c.relayed);
    EXPECT_EQ(r.err.substr(strlen(c.relayed)),
              "quorvel-linux: acceleration: " + std::string(strerror(256 - c.status)) + " (" +
                  nft.path() + ")\n");
  }
}

TEST(Ppa, RefusedBeforeNftRuns) {
  LINUXTEST_TOOL();
  LINUXTEST_NETNS();
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  // Interface names the kernel takes but that could end a string or add
  // words in nft's language; a name of only safe characters passes.
  const char *names[] = {"q\"x", "q}x", "q;x", "q\\x", "q{x", "q'x", "q$x"};
  int n = 0;
  for (const char *name : names) {
    std::string peer = "qvp" + std::to_string(n++);
    ASSERT_EQ(linuxtest::add_veth(s, name, peer.c_str()), 0) << name;
    FakeNft nft;
    ConfigFile config(nft.config());
    linuxtest::Result r = quorvel(config, {"eth", "-R", name, "lan"});
    EXPECT_EQ(r.status, 256 - EINVAL) << name;
    EXPECT_EQ(r.out, std::string("Interface ") + name + " add to PPA failed\nInvalid Command \n");
    EXPECT_FALSE(nft.ran()) << name;
  }
  // Switches other than 0 and 1.
  FakeNft nft;
  ConfigFile config(nft.config());
  linuxtest::Result r = quorvel(config, {"eth", "-T", "2", "1"});
  EXPECT_EQ(r.status, 256 - EINVAL);
  EXPECT_FALSE(nft.ran());
}

TEST(Ppa, AMissingNftProgramFails) {
  LINUXTEST_TOOL();
  ConfigFile config("nft /nonexistent/sbin/nft\n");
  linuxtest::Result r = quorvel(config, {"eth", "-S", "1"});
  EXPECT_EQ(r.status, 256 - ENOENT);
  EXPECT_EQ(r.out, "system defaults \nPPA init failed\nInvalid Command \n");
  EXPECT_EQ(r.err, "quorvel-linux: /nonexistent/sbin/nft: No such file or directory\n");
}

TEST(Ppa, NftsErrnoIsReadInTheTextsOfEitherCLibrary) {
  // The last words of nft's error line, as glibc and as musl word them:
  // the same errno of this system whichever library nft was built with.
  const struct {
    const char *text;
    int err;
  } cases[] = {
      {"Operation not supported", EOPNOTSUPP},
      {"Not supported", EOPNOTSUPP},
      {"Device or resource busy", EBUSY},
      {"Resource busy", EBUSY},
      {"Cannot allocate memory", ENOMEM},
      {"Out of memory", ENOMEM},
      {"Message too long", EMSGSIZE},
      {"Message too large", EMSGSIZE},
      {"Numerical result out of range", ERANGE},
      {"Result not representable", ERANGE},
      {"Disk quota exceeded", EDQUOT},
      {"Quota exceeded", EDQUOT},
      {"Value too large for defined data type", EOVERFLOW},
      {"Value too large for data type", EOVERFLOW},
      {"No such file or directory", ENOENT},
      {"File exists", EEXIST},
      {"Operation not permitted", EPERM},
      {"No buffer space available", ENOBUFS},
      {"Invalid argument", EINVAL},
      {"syntax error, unexpected junk", EIO},
      {"Not supported at all", EIO},
  };
  for (const auto &c : cases) {
    std::string out = std::string("/dev/stdin:1:1-3: Error: Could not process rule: ") + c.text +
                      "\nadd element inet quorvel lan { \"x\" }\n^^^\n";
    EXPECT_EQ(qvlinux::nft_error(out.data(), out.size()), -c.err) << c.text;
  }
  // And in this system's own texts, whichever C library it has.
  for (int e : {EPERM, ENOENT, EEXIST, EBUSY, ENOMEM, EOPNOTSUPP, ENOSPC, EMSGSIZE, EDQUOT}) {
    std::string out = std::string("netlink: Error: cache initialization failed: ") + strerror(e);
    EXPECT_EQ(qvlinux::nft_error(out.data(), out.size()), -e) << strerror(e);
  }
}

// A stand-in nft of the test's own text, in a directory of its own.
class ScriptNft {
 public:
  explicit ScriptNft(const std::string &body) {
    linuxtest::write_file(dir_ / "nft", "#!/bin/sh\n" + body);
    chmod((dir_ / "nft").c_str(), 0755);
  }
  std::string path() const { return dir_ / "nft"; }

 private:
  linuxtest::TempDir dir_;
};

TEST(Ppa, NftsStatusIsReadWhenTheCallerIgnoresSigchld) {
  LINUXTEST_TOOL();
  // An ignored SIGCHLD is kept across exec: the tool starts with it.
  const std::vector<std::string> ignoring = {"bash", "-c", "trap '' CHLD; exec \"$@\"", "bash"};
  FakeNft nft;
  ConfigFile config(nft.config());
  linuxtest::Result r = quorvel(config, {"eth", "-P", "1"}, ignoring);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "PPA EXIT SUCCESS\n");
  nft.answer("Error: Could not process rule: File exists\n");
  r = quorvel(config, {"eth", "-P", "1"}, ignoring);
  EXPECT_EQ(r.status, 256 - EEXIST) << r.out << r.err;
}

TEST(Ppa, NftThatHangsIsKilledAfterItsTimeLimit) {
  LINUXTEST_TOOL();
  ScriptNft nft("exec sleep 60\n");
  ConfigFile config("nft " + nft.path() + " 300\n");
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  linuxtest::Result r = quorvel(config, {"eth", "-P", "1"});
  clock_gettime(CLOCK_MONOTONIC, &t1);
  EXPECT_EQ(r.status, 256 - ETIMEDOUT);
  EXPECT_EQ(r.out, "PPA EXIT failed\nInvalid Command \n");
  EXPECT_EQ(r.err, "quorvel-linux: " + nft.path() + ": no answer within 300 ms, killed\n");
  EXPECT_LT(t1.tv_sec - t0.tv_sec, 30) << "the tool waited for nft to end";
  // One that ends its error output but not itself is killed as well.
  ScriptNft quiet("exec 2>&-; exec sleep 60\n");
  ConfigFile quiet_config("nft " + quiet.path() + " 300\n");
  EXPECT_EQ(quorvel(quiet_config, {"eth", "-P", "1"}).status, 256 - ETIMEDOUT);
  ConfigFile bad("nft " + nft.path() + " 50\n");
  r = quorvel(bad, {"eth", "-P", "1"});
  EXPECT_EQ(r.status, 256 - EINVAL);
  EXPECT_EQ(r.err, "quorvel-linux: " + bad.path() + ":1: nft: time limit not in 100..600000 ms\n" +
                       "quorvel-linux: " + bad.path() +
                       ": bad configuration (its problems above, or quorvel --backend)\n");
}

TEST(Ppa, TheEndOfALongErrorOutputIsKept) {
  LINUXTEST_TOOL();
  // Lines of warnings before the error that names the errno.
  std::string answer;
  for (int i = 0; answer.size() < 10000; ++i)
    answer += "/dev/stdin:" + std::to_string(i) + ":1-3: Warning: a line that says nothing\n";
  answer += "/dev/stdin:99:1-3: Error: Could not process rule: Not supported\n";
  FakeNft nft;
  nft.answer(answer);
  ConfigFile config(nft.config());
  linuxtest::Result r = quorvel(config, {"eth", "-P", "1"});
  EXPECT_EQ(r.status, 256 - EOPNOTSUPP);
  EXPECT_EQ(r.err,
            "quorvel-linux: nft: /dev/stdin:99:1-3: Error: Could not process rule: Not supported\n"
            "quorvel-linux: acceleration: Operation not supported (" +
                nft.path() + ")\n");
}

}  // namespace
