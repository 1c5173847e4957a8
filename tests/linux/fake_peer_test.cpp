// The netlink layer and its users against a fake kernel: the other end of a
// socket pair answers each request as a script says, for the replies no
// real device gives (errors at the end of a dump, attributes of the wrong
// size, a device that keeps other settings than it acknowledged).
#include <errno.h>
#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <linux/ethtool_netlink.h>
#include <linux/genetlink.h>
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ethtool.h"
#include "link.h"
#include "netlink.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Attrs = std::vector<std::pair<uint16_t, std::string>>;

std::string u8(uint8_t v) { return std::string(1, static_cast<char>(v)); }
std::string u16(uint16_t v) { return std::string(reinterpret_cast<const char *>(&v), 2); }
std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// One netlink message: header, family header, attributes.
Bytes message(uint16_t type, uint16_t flags, uint32_t seq, const std::string &family,
              const Attrs &attrs = {}) {
  Bytes out(NLMSG_HDRLEN);
  out.insert(out.end(), family.begin(), family.end());
  out.resize(NLMSG_ALIGN(out.size()));
  for (const auto &[atype, data] : attrs) {
    nlattr a = {static_cast<uint16_t>(NLA_HDRLEN + data.size()), atype};
    const auto *p = reinterpret_cast<const unsigned char *>(&a);
    out.insert(out.end(), p, p + sizeof a);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(NLA_ALIGN(out.size()));
  }
  nlmsghdr h = {static_cast<uint32_t>(out.size()), type, flags, seq, 0};
  memcpy(out.data(), &h, sizeof h);
  return out;
}

std::string ifinfo() { return std::string(sizeof(ifinfomsg), '\0'); }
std::string genl(uint8_t cmd) {
  genlmsghdr g = {cmd, 1, 0};
  return std::string(reinterpret_cast<const char *>(&g), sizeof g);
}

// NLMSG_ERROR (error 0: an acknowledgement), with the kernel's message.
Bytes error(uint32_t seq, int err, const char *text = nullptr) {
  nlmsgerr e = {};
  e.error = err;
  Attrs a;
  if (text) a.push_back({NLMSGERR_ATTR_MSG, std::string(text) + '\0'});
  return message(NLMSG_ERROR, text ? NLM_F_CAPPED | NLM_F_ACK_TLVS : NLM_F_CAPPED, seq,
                 std::string(reinterpret_cast<const char *>(&e), sizeof e), a);
}

Bytes done(uint32_t seq, int err) {
  return message(NLMSG_DONE, NLM_F_MULTI, seq,
                 std::string(reinterpret_cast<const char *>(&err), 4));
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr uint16_t kEthtool = 0x21;  // the fake kernel's ethtool family

// A request as the peer saw it.
struct Seen {
  uint16_t type, flags;
  uint32_t seq;
  uint8_t cmd;  // generic netlink
};

// The fake kernel: every socket the backend opens is one end of a socket
// pair served by a thread of its own; `answer` gives the datagrams for
// each request. The generic-netlink family lookup is answered here.
class FakeKernel {
 public:
  using Answer = std::function<std::vector<Bytes>(const Seen &)>;

  explicit FakeKernel(Answer answer) : answer_(std::move(answer)) {
    qvethtool::forget_family();
    qvnl::set_opener(&FakeKernel::open, this);
  }
  ~FakeKernel() {
    qvnl::set_opener(nullptr, nullptr);  // closes the backend's ends
    for (std::thread &t : threads_) t.join();
    qvethtool::forget_family();
  }
  int opens() const { return opens_; }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> l(mu_);
    return seen_;
  }

 private:
  static int open(int, void *ctx) {
    auto *k = static_cast<FakeKernel *>(ctx);
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -errno;
    ++k->opens_;
    k->threads_.emplace_back([k, fd = sv[1]] { k->serve(fd); });
    return sv[0];
  }

  void serve(int fd) {
    unsigned char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) >= static_cast<ssize_t>(NLMSG_HDRLEN)) {
      nlmsghdr h;
      memcpy(&h, buf, sizeof h);
      Seen s = {h.nlmsg_type, h.nlmsg_flags, h.nlmsg_seq, 0};
      if (n >= static_cast<ssize_t>(NLMSG_HDRLEN + GENL_HDRLEN)) s.cmd = buf[NLMSG_HDRLEN];
      std::vector<Bytes> out;
      if (s.type == GENL_ID_CTRL)
        out = {message(GENL_ID_CTRL, 0, s.seq, genl(CTRL_CMD_NEWFAMILY),
                       {{CTRL_ATTR_FAMILY_ID, u16(kEthtool)}})};
      else {
        std::lock_guard<std::mutex> l(mu_);
        seen_.push_back(s);
      }
      if (out.empty()) out = answer_(s);
      for (const Bytes &d : out) send(fd, d.data(), d.size(), MSG_NOSIGNAL);
    }
    close(fd);
  }

  Answer answer_;
  int opens_ = 0;
  std::vector<std::thread> threads_;
  std::mutex mu_;
  std::vector<Seen> seen_;
};

Bytes newlink(uint32_t seq, const Attrs &attrs) {
  return message(RTM_NEWLINK, 0, seq, ifinfo(), attrs);
}

int count_links(const nlmsghdr *msg, void *ctx) {
  if (msg->nlmsg_type != RTM_NEWLINK) return -EBADMSG;
  ++*static_cast<int *>(ctx);
  return 0;
}

TEST(FakeKernel, ADumpWhoseDoneCarriesAnErrorFailsWithIt) {
  const int err = -EPROTO;
  FakeKernel k([&](const Seen &s) -> std::vector<Bytes> {
    return {cat({newlink(s.seq, {}), newlink(s.seq, {})}),
            message(NLMSG_DONE, NLM_F_MULTI | NLM_F_ACK_TLVS, s.seq,
                    std::string(reinterpret_cast<const char *>(&err), sizeof err),
                    {{NLMSGERR_ATTR_MSG, "dump cut short\n"}})};
  });
  qvnl::Socket *s;
  ASSERT_EQ(qvnl::shared(NETLINK_ROUTE, &s), 0);
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  int n = 0;
  EXPECT_EQ(s->dump(m, count_links, &n), -EPROTO);  // not the two links as a success
  EXPECT_EQ(n, 2);
  EXPECT_STREQ(qvnl::kernel_message(), "dump cut short?");  // no control characters
}

TEST(FakeKernel, ADumpStoppedMidwayLeavesNoStaleReplyForTheNextQuery) {
  // The dump's first part is refused by the callback while its second part
  // (an interface with another carrier) is still queued.
  FakeKernel k([](const Seen &s) -> std::vector<Bytes> {
    if (s.flags & NLM_F_DUMP)
      return {newlink(s.seq, {}), cat({newlink(s.seq, {{IFLA_CARRIER, u8(0)}}), done(s.seq, 0)})};
    return {newlink(s.seq - 1, {{IFLA_CARRIER, u8(0)}}),  // an earlier request's
            newlink(s.seq, {{IFLA_CARRIER, u8(1)}})};
  });
  qvnl::Socket *s;
  ASSERT_EQ(qvnl::shared(NETLINK_ROUTE, &s), 0);
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  EXPECT_EQ(s->dump(
                m, [](const nlmsghdr *, void *) { return -ECANCELED; }, nullptr),
            -ECANCELED);
  qvlink::Link link;
  ASSERT_EQ(qvlink::get("lan1", false, &link), 0);
  EXPECT_TRUE(link.has_carrier);
  EXPECT_EQ(link.carrier, 1);
  EXPECT_EQ(k.opens(), 2);  // the stopped dump's socket was not used again
  // Queries ask for no acknowledgement; a socket that answered whole stays.
  ASSERT_EQ(qvlink::get("lan1", false, &link), 0);
  EXPECT_EQ(k.opens(), 2);
  for (const Seen &r : k.seen()) EXPECT_FALSE(r.flags & NLM_F_ACK);
}

TEST(FakeKernel, AttributesOfTheWrongSizeAreRefused) {
  // A 4-byte value where a u8 is read: on a big-endian machine a loose
  // read takes the first, zero byte.
  struct Case {
    const char *what;
    Attrs link;   // RTM_NEWLINK's
    Attrs modes;  // LINKMODES_GET_REPLY's
  } cases[] = {
      {"carrier", {{IFLA_CARRIER, u32(1)}}, {}},
      {"operstate", {{IFLA_OPERSTATE, u16(IF_OPER_UP)}}, {}},
      {"duplex",
       {},
       {{ETHTOOL_A_LINKMODES_SPEED, u32(100)},
        {ETHTOOL_A_LINKMODES_DUPLEX, u32(DUPLEX_FULL)},
        {ETHTOOL_A_LINKMODES_AUTONEG, u8(AUTONEG_DISABLE)}}},
      {"autoneg",
       {},
       {{ETHTOOL_A_LINKMODES_SPEED, u32(100)},
        {ETHTOOL_A_LINKMODES_DUPLEX, u8(DUPLEX_FULL)},
        {ETHTOOL_A_LINKMODES_AUTONEG, u16(AUTONEG_DISABLE)}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeKernel k([&c](const Seen &s) -> std::vector<Bytes> {
      if (s.type == kEthtool) return {message(kEthtool, 0, s.seq, genl(0), c.modes)};
      return {newlink(s.seq, c.link)};
    });
    if (!c.link.empty()) {
      qvlink::Link link;
      EXPECT_EQ(qvlink::get("lan1", false, &link), -EBADMSG);
    } else {
      qvethtool::Link link;
      EXPECT_EQ(qvethtool::get_link("lan1", &link), -EBADMSG);
    }
  }
}

TEST(FakeKernel, SettingsAreAcknowledgedAndReadBack) {
  struct Case {
    uint32_t speed;  // asked for
    uint8_t duplex;
    uint32_t kept_speed;  // what the device reports after
    uint8_t kept_duplex, kept_autoneg;
    int result;
  } cases[] = {
      {100, DUPLEX_UNKNOWN, 100, DUPLEX_FULL, AUTONEG_DISABLE, 0},
      {100, DUPLEX_UNKNOWN, 1000, DUPLEX_FULL, AUTONEG_DISABLE, -EIO},
      {0, DUPLEX_HALF, 100, DUPLEX_FULL, AUTONEG_DISABLE, -EIO},
      {0, DUPLEX_HALF, 100, DUPLEX_HALF, AUTONEG_ENABLE, -EIO},
      // Without a link the device knows no speed or duplex: not a contradiction.
      {1000, DUPLEX_FULL, static_cast<uint32_t>(SPEED_UNKNOWN), DUPLEX_UNKNOWN, AUTONEG_DISABLE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << "/" << int{c.duplex} << " kept as "
                                    << c.kept_speed << "/" << int{c.kept_duplex});
    FakeKernel k([&c](const Seen &s) -> std::vector<Bytes> {
      if (s.cmd == ETHTOOL_MSG_LINKMODES_SET) return {error(s.seq, 0)};
      return {message(kEthtool, 0, s.seq, genl(ETHTOOL_MSG_LINKMODES_GET_REPLY),
                      {{ETHTOOL_A_LINKMODES_SPEED, u32(c.kept_speed)},
                       {ETHTOOL_A_LINKMODES_DUPLEX, u8(c.kept_duplex)},
                       {ETHTOOL_A_LINKMODES_AUTONEG, u8(c.kept_autoneg)}})};
    });
    EXPECT_EQ(qvethtool::set_link("lan1", c.speed, c.duplex), c.result);
    std::vector<Seen> seen = k.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].cmd, ETHTOOL_MSG_LINKMODES_SET);
    EXPECT_TRUE(seen[0].flags & NLM_F_ACK);  // a setting: acknowledged
    EXPECT_EQ(seen[1].cmd, ETHTOOL_MSG_LINKMODES_GET);
    EXPECT_FALSE(seen[1].flags & NLM_F_ACK);
    EXPECT_EQ(k.opens(), 1);  // one socket, the family looked up once
  }
}

TEST(FakeKernel, TheKernelsMessageOfAFailedSettingIsKept) {
  FakeKernel k([](const Seen &s) -> std::vector<Bytes> {
    if (s.type == RTM_SETLINK) return {error(s.seq, -EOPNOTSUPP, "Device is busy")};
    return {newlink(s.seq, {})};
  });
  EXPECT_EQ(qvlink::set_up("lan1", true), -EOPNOTSUPP);
  EXPECT_STREQ(qvnl::kernel_message(), "Device is busy");
  qvlink::Link link;
  EXPECT_EQ(qvlink::get("lan1", false, &link), 0);
  EXPECT_STREQ(qvnl::kernel_message(), "");
  EXPECT_EQ(k.opens(), 1);  // the kernel's error ends its answer: the socket stays
}

TEST(FakeKernel, CountersAbove32BitsComeWholeAndALargeReplyIsReadWhole) {
  rtnl_link_stats64 st = {};
  st.rx_bytes = 0x123456789abull;
  st.tx_bytes = (uint64_t{1} << 32) + 7;
  std::string stats(reinterpret_cast<const char *>(&st), sizeof st);
  // Larger than the first receive buffer: read again into a larger one.
  std::string alias(20000, 'a');
  FakeKernel k([&](const Seen &s) -> std::vector<Bytes> {
    return {newlink(s.seq, {{IFLA_IFALIAS, alias}, {IFLA_STATS64, stats}})};
  });
  qvlink::Link link;
  ASSERT_EQ(qvlink::get("lan1", true, &link), 0);
  EXPECT_EQ(link.stats.rx_bytes, 0x123456789abull);
  EXPECT_EQ(link.stats.tx_bytes, (uint64_t{1} << 32) + 7);
  EXPECT_EQ(k.seen().size(), 2u);  // asked once more, after the cut reply
  ASSERT_EQ(qvlink::get("lan1", true, &link), 0);
  EXPECT_EQ(k.seen().size(), 3u);  // the grown buffer stays
}

}  // namespace
