// Port mirroring through the tool against the container's kernel, in a
// network namespace of the test's own: frames sent into and out of the
// capture interface are copied out of the mirror interface, and disabling
// removes the backend's filters and nothing else. tc(8) is the oracle.
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include "files.h"

namespace {

using linuxtest::ConfigFile;
using linuxtest::quorvel;
using linuxtest::run;

// The tc requests of a MIPS tool pass qemu-user untranslated.
#define MIRROR_TEST_SETUP()                                                                \
  LINUXTEST_TOOL();                                                                        \
  if (linuxtest::emulated())                                                               \
    GTEST_SKIP() << "skipped: qemu-user does not translate tc's rtnetlink messages, so a " \
                    "tool under it cannot set filters (the kernel bed covers mirroring)";  \
  LINUXTEST_NETNS();                                                                       \
  ASSERT_NO_FATAL_FAILURE(Links())

// qvcap (the capture interface) with its peer qvpeer, qvmon (the mirror)
// with qvsink, qvoth with qvoth1; all up, no IPv6 (its router solicitations
// would be counted too).
void Links() {
  for (const char *path :
       {"/proc/sys/net/ipv6/conf/all/disable_ipv6", "/proc/sys/net/ipv6/conf/default/disable_ipv6"})
    ASSERT_TRUE(linuxtest::write_file(path, "1")) << path;
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  const char *const pairs[][2] = {{"qvcap", "qvpeer"}, {"qvmon", "qvsink"}, {"qvoth", "qvoth1"}};
  for (const auto &p : pairs) {
    ASSERT_EQ(linuxtest::add_veth(s, p[0], p[1]), 0) << p[0];
    for (const char *name : p) ASSERT_EQ(run({"ip", "link", "set", name, "up"}, {}).status, 0);
  }
}

// Sends `n` broadcast frames of a local experimental type out of `ifname`.
void SendFrames(const char *ifname, int n) {
  int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0) << strerror(errno);
  sockaddr_ll to = {};
  to.sll_family = AF_PACKET;
  to.sll_ifindex = static_cast<int>(if_nametoindex(ifname));
  to.sll_halen = ETH_ALEN;
  memset(to.sll_addr, 0xff, ETH_ALEN);
  unsigned char frame[60] = {};
  memset(frame, 0xff, ETH_ALEN);
  frame[6] = 0x02;  // a locally administered source
  frame[12] = 0x88;
  frame[13] = 0xb5;
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(sendto(fd, frame, sizeof frame, 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
              static_cast<ssize_t>(sizeof frame))
        << strerror(errno);
  close(fd);
}

// The packets an interface has sent, from `ip -s -o link`.
long SentBy(const char *ifname) {
  auto r = run({"ip", "-s", "-o", "link", "show", ifname}, {});
  // "... TX: bytes packets ...\    <bytes> <packets> ..."
  size_t tx = r.out.find("TX:");
  if (r.status != 0 || tx == std::string::npos) return -1;
  size_t nl = r.out.find('\\', tx);
  long bytes, packets;
  if (nl == std::string::npos || sscanf(r.out.c_str() + nl + 1, " %ld %ld", &bytes, &packets) != 2)
    return -1;
  return packets;
}

std::string Filters(const char *dir) {
  return run({"tc", "filter", "show", "dev", "qvcap", dir}, {}).out;
}

int Count(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A configuration whose store is in `dir`.
std::string StoreIn(const linuxtest::TempDir &dir) { return "store " + (dir / "state") + "\n"; }

std::string Qdiscs() { return run({"tc", "qdisc", "show", "dev", "qvcap"}, {}).out; }

const char kUsage[] = "Usage:\ninterface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 \n";

TEST(Mirror, CopiesFramesOfBothDirectionsUntilDisabled) {
  MIRROR_TEST_SETUP();
  linuxtest::TempDir dir;
  ConfigFile conf(StoreIn(dir));
  auto r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kUsage) +
                       "interface to be mirrored = qvcap\nMirror interface=qvmon\n"
                       "Port Mirror Configuration success\n");
  EXPECT_EQ(r.err, "");
  for (const char *dir : {"ingress", "egress"})
    EXPECT_EQ(Count(Filters(dir), "Egress Mirror to device qvmon"), 1) << dir;

  long before = SentBy("qvmon");
  SendFrames("qvpeer", 3);  // into qvcap
  SendFrames("qvcap", 4);   // out of qvcap
  EXPECT_EQ(SentBy("qvmon") - before, 7);

  r = quorvel(conf,
              {"eth", "--port_mirror", "captureintf=qvcap", "mirrorintf=qvmon", "status=disable"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            std::string(kUsage) +
                "DS interface=qvcap\nMirror interface=qvmon\nDisable Port Mirror success!!\n");
  EXPECT_EQ(Filters("ingress") + Filters("egress"), "");
  before = SentBy("qvmon");
  SendFrames("qvpeer", 3);
  SendFrames("qvcap", 3);
  EXPECT_EQ(SentBy("qvmon") - before, 0);
}

TEST(Mirror, OtherFiltersOfTheInterfaceSurvive) {
  MIRROR_TEST_SETUP();
  linuxtest::TempDir dir;
  ConfigFile conf(StoreIn(dir));
  // Another's u32 filters in each direction: one at another priority, one
  // at the backend's own, which then goes beside it as a u32 filter too.
  ASSERT_EQ(run({"tc", "qdisc", "add", "dev", "qvcap", "clsact"}, {}).status, 0);
  // (u32 lists the tables of a priority in both directions: each direction
  // has priorities of its own here.)
  const char *const prefs[2][2] = {{"5", "17"}, {"6", "18"}};
  for (int d = 0; d < 2; ++d)
    for (const char *pref : prefs[d]) {
      const char *dir = d ? "egress" : "ingress";
      auto t = run({"tc", "filter", "add", "dev", "qvcap", dir, "pref", pref, "u32", "match", "u32",
                    "0", "0", "action", "mirred", "egress", "mirror", "dev", "qvoth"},
                   {});
      ASSERT_EQ(t.status, 0) << t.err;
    }
  auto r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char *dir : {"ingress", "egress"}) {
    std::string f = Filters(dir);
    EXPECT_EQ(Count(f, "Egress Mirror to device qvmon"), 1) << f;
    EXPECT_EQ(Count(f, "Egress Mirror to device qvoth"), 2) << f;
  }
  r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::string f = Filters("ingress") + Filters("egress");
  EXPECT_EQ(Count(f, "device qvmon"), 0) << f;
  EXPECT_EQ(Count(f, "Egress Mirror to device qvoth"), 4) << f;
}

TEST(Mirror, FailuresPassTheKernelsErrnoOn) {
  MIRROR_TEST_SETUP();
  linuxtest::TempDir dir;
  ConfigFile conf(StoreIn(dir));
  struct Case {
    std::vector<std::string> words;
    int status;       // 256 - errno
    const char *why;  // the reason said on stderr
  };
  const Case cases[] = {
      {{"-M", "qvnone", "qvmon", "1"}, 256 - ENODEV, "qvnone: No such device"},
      {{"-M", "qvcap", "qvnone", "1"}, 256 - ENODEV, "qvnone: No such device"},
      {{"-M", "qvcap", "qvcap", "1"}, 256 - EINVAL, "qvcap: Invalid argument (mirrored to itself)"},
      // nothing to disable
      {{"-M", "qvcap", "qvmon", "0"},
       256 - ENOENT,
       "qvcap: No such file or directory (not mirrored to that interface)"},
      {{"-M", "qvcap", "qvmon", "1"}, 0, nullptr},
      {{"-M", "qvcap", "qvmon", "1"}, 0, nullptr},  // the same again: no change
      // mirrored elsewhere already
      {{"-M", "qvcap", "qvoth", "1"},
       256 - EEXIST,
       "qvcap: File exists (mirrored to another interface)"},
      {{"-M", "qvcap", "qvoth", "0"},
       256 - ENOENT,
       "qvcap: No such file or directory (not mirrored to that interface)"},
      {{"-M", "qvnone", "qvmon", "0"}, 256 - ENODEV, "qvnone: No such device"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words = {"eth"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    auto r = quorvel(conf, words);
    std::string what = c.words[1] + " " + c.words[2] + " " + c.words[3];
    EXPECT_EQ(r.status, c.status) << what;
    if (c.status) {
      EXPECT_EQ(r.out.substr(r.out.rfind("Port")), "Port Mirror Config Failed\nInvalid Command \n")
          << what;
    }
    EXPECT_EQ(r.err, c.why ? "quorvel-linux: " + std::string(c.why) + "\n" : "") << what;
  }
  for (const char *dir : {"ingress", "egress"}) {
    std::string f = Filters(dir);
    EXPECT_EQ(Count(f, "Egress Mirror to device qvmon"), 1) << f;
    EXPECT_EQ(Count(f, "qvoth"), 0) << f;
  }
}

TEST(Mirror, AnothersU32TableAtTheBackendsPriorityStays) {
  MIRROR_TEST_SETUP();
  linuxtest::TempDir dir;
  ConfigFile conf(StoreIn(dir));
  ASSERT_EQ(run({"tc", "qdisc", "add", "dev", "qvcap", "clsact"}, {}).status, 0);
  auto t = run({"tc", "filter", "add", "dev", "qvcap", "ingress", "prio", "17", "handle",
                "1:", "protocol", "all", "u32", "divisor", "1"},
               {});
  ASSERT_EQ(t.status, 0) << t.err;
  auto r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(Count(Filters("ingress"), "Egress Mirror to device qvmon"), 1) << Filters("ingress");
  r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::string f = Filters("ingress");
  EXPECT_EQ(Count(f, "qvmon"), 0) << f;
  EXPECT_EQ(Count(f, "fh 1: ht divisor 1"), 1) << f;
  EXPECT_EQ(Count(Qdiscs(), "qdisc clsact"), 1) << "the qdisc of another";
}

TEST(Mirror, AnothersMirredFiltersAreNeverTheBackends) {
  MIRROR_TEST_SETUP();
  // Filters of another at the backend's priorities, mirroring to the same
  // interface: without a cookie, with another one, with one that only
  // begins as the backend's.
  const struct {
    const char *kind;
    const char *cookie;  // null: none
    int enable;          // 256 - errno
  } cases[] = {
      {"matchall", nullptr, 256 - EEXIST},
      {"matchall", "0102", 256 - EEXIST},
      {"matchall", "71756f7276656c2d6d69727230", 256 - EEXIST},
      {"u32", "0102", 0},
      {"u32", "71756f7276656c2d6d6972726f7200", 0},
  };
  for (const auto &c : cases) {
    std::string what = std::string(c.kind) + " cookie " + (c.cookie ? c.cookie : "none");
    run({"tc", "qdisc", "del", "dev", "qvcap", "clsact"}, {});
    ASSERT_EQ(run({"tc", "qdisc", "add", "dev", "qvcap", "clsact"}, {}).status, 0);
    if (!strcmp(c.kind, "matchall") && run({"tc", "filter", "add", "dev", "qvcap", "ingress",
                                            "prio", "99", "matchall", "action", "pass"},
                                           {})
                                               .status != 0)
      continue;  // no matchall classifier in this kernel (the kernel bed has one)
    run({"tc", "filter", "del", "dev", "qvcap", "ingress", "prio", "99"}, {});
    for (const char *dir : {"ingress", "egress"}) {
      std::vector<std::string> words = {"tc",       "filter", "add",  "dev",
                                        "qvcap",    dir,      "prio", dir[0] == 'i' ? "17" : "18",
                                        "protocol", "all",    c.kind};
      if (!strcmp(c.kind, "u32")) words.insert(words.end(), {"match", "u32", "0", "0"});
      words.insert(words.end(), {"action", "mirred", "egress", "mirror", "dev", "qvmon"});
      if (c.cookie) words.insert(words.end(), {"cookie", c.cookie});
      auto t = run(words, {});
      ASSERT_EQ(t.status, 0) << what << ": " << t.err;
    }
    linuxtest::TempDir dir;
    ConfigFile conf(StoreIn(dir));
    // Disabling finds nothing of the backend's.
    auto r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"});
    EXPECT_EQ(r.status, 256 - ENOENT) << what;
    r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"});
    EXPECT_EQ(r.status, c.enable) << what << ": " << r.err;
    if (c.enable == 0) {
      r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"});
      EXPECT_EQ(r.status, 0) << what;
    }
    for (const char *dir : {"ingress", "egress"}) {
      std::string f = Filters(dir);
      EXPECT_EQ(Count(f, "Egress Mirror to device qvmon"), 1) << what << " " << dir << ":\n" << f;
    }
  }
}

TEST(Mirror, TheQdiscTheBackendAddedGoesWithItsLastFilter) {
  MIRROR_TEST_SETUP();
  linuxtest::TempDir dir;
  ConfigFile conf(StoreIn(dir));
  auto r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(Qdiscs(), "qdisc clsact"), 1);
  EXPECT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"}).status, 0);  // no change
  r = quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Count(Qdiscs(), "qdisc clsact"), 0) << Qdiscs();

  // A filter of another's added meanwhile keeps it.
  ASSERT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"}).status, 0);
  ASSERT_EQ(run({"tc", "filter", "add", "dev", "qvcap", "egress", "pref", "50", "u32", "match",
                 "u32", "0", "0", "action", "mirred", "egress", "mirror", "dev", "qvoth"},
                {})
                .status,
            0);
  EXPECT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"}).status, 0);
  EXPECT_EQ(Count(Qdiscs(), "qdisc clsact"), 1) << Qdiscs();
  EXPECT_EQ(Count(Filters("egress"), "pref 50 u32"), 3) << Filters("egress");

  // One that was there before stays, even when the backend's filters were
  // its only ones; so does one added after the backend's was deleted.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(run({"tc", "qdisc", "del", "dev", "qvcap", "clsact"}, {}).status, 0);
    if (round == 1) {
      ASSERT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"}).status, 0);
      ASSERT_EQ(run({"tc", "qdisc", "del", "dev", "qvcap", "clsact"}, {}).status, 0);
    }
    ASSERT_EQ(run({"tc", "qdisc", "add", "dev", "qvcap", "clsact"}, {}).status, 0);
    ASSERT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "1"}).status, 0);
    EXPECT_EQ(quorvel(conf, {"eth", "-M", "qvcap", "qvmon", "0"}).status, 0);
    EXPECT_EQ(Count(Qdiscs(), "qdisc clsact"), 1) << "round " << round;
  }
}

}  // namespace
