// The backend's netlink layer against the running kernel, and its parsing
// of malformed attributes. Under qemu-user, which does not translate nested
// attributes of requests, the veth pairs are made with ip(8).
#include <linux/ethtool_netlink.h>

#include "netns.h"

namespace {

using linuxtest::add_veth;
using linuxtest::del_link;

struct Names {
  std::vector<std::string> names;
};

int collect(const nlmsghdr *msg, void *ctx) {
  const nlattr *tb[IFLA_MAX + 1];
  if (msg->nlmsg_type != RTM_NEWLINK || !qvnl::parse_msg(msg, sizeof(ifinfomsg), tb, IFLA_MAX))
    return -EBADMSG;
  if (tb[IFLA_IFNAME])
    static_cast<Names *>(ctx)->names.push_back(
        static_cast<const char *>(qvnl::payload(tb[IFLA_IFNAME])));
  return 0;
}

int dump_links(qvnl::Socket &s, Names *names) {
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  return s.dump(m, collect, names);
}

TEST(Netlink, RequestsAreAcknowledgedOrFailWithTheKernelsErrno) {
  LINUXTEST_NETNS();
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  EXPECT_EQ(add_veth(s, "qvt0", "qvt1"), 0);
  EXPECT_EQ(add_veth(s, "qvt0", "qvt2"), -EEXIST);
  EXPECT_EQ(del_link(s, "qvt9"), -ENODEV);
  Names n;
  ASSERT_EQ(dump_links(s, &n), 0);
  EXPECT_EQ(n.names, (std::vector<std::string>{"lo", "qvt1", "qvt0"}));
  EXPECT_EQ(del_link(s, "qvt1"), 0);  // takes its peer along
  n.names.clear();
  ASSERT_EQ(dump_links(s, &n), 0);
  EXPECT_EQ(n.names, (std::vector<std::string>{"lo"}));
}

TEST(Netlink, ACallbacksErrorEndsTheExchangeAndTheSocketStaysUsable) {
  LINUXTEST_NETNS();
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  ASSERT_EQ(add_veth(s, "qvt0", "qvt1"), 0);
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  EXPECT_EQ(s.dump(
                m, [](const nlmsghdr *, void *) { return -ECANCELED; }, nullptr),
            -ECANCELED);
  // What is left of the first dump is not taken for the second's.
  Names n;
  ASSERT_EQ(dump_links(s, &n), 0);
  EXPECT_EQ(n.names.size(), 3u);
}

TEST(Netlink, ADumpLargerThanOneReceiveBufferIsReadWhole) {
  LINUXTEST_NETNS();
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  constexpr int kPairs = 150;
  for (int i = 0; i < kPairs; ++i) {
    std::string a = "qva" + std::to_string(i), b = "qvb" + std::to_string(i);
    ASSERT_EQ(add_veth(s, a.c_str(), b.c_str()), 0) << a;
  }
  Names n;
  ASSERT_EQ(dump_links(s, &n), 0);
  EXPECT_EQ(n.names.size(), 2u * kPairs + 1);
}

TEST(Netlink, AnOverflowingRequestIsRefusedUnsent) {
  qvnl::Socket s;
  ASSERT_EQ(s.open(NETLINK_ROUTE), 0);
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  std::string big(qvnl::Msg::kSize, 'x');
  m.put(IFLA_IFALIAS, big.data(), big.size());
  EXPECT_TRUE(m.overflowed());
  EXPECT_EQ(s.request(m), -EMSGSIZE);
}

TEST(Netlink, GenericFamiliesAreLookedUpByName) {
  qvnl::Socket s;
  int r = s.open(NETLINK_GENERIC);
  if (r == -EPROTONOSUPPORT || r == -EAFNOSUPPORT)
    GTEST_SKIP() << "skipped: no generic netlink socket here (" << strerror(-r) << ")";
  ASSERT_EQ(r, 0);
  uint16_t id;
  EXPECT_EQ(qvnl::genl_family(s, "nlctrl", &id), 0);
  EXPECT_EQ(id, GENL_ID_CTRL);
  EXPECT_EQ(qvnl::genl_family(s, "no-such-family", &id), -ENOENT);
}

// Attributes: a type, a length and the payload, as the kernel lays them out.
std::vector<unsigned char> attrs(std::initializer_list<std::pair<uint16_t, std::string>> list) {
  std::vector<unsigned char> out;
  for (const auto &[type, data] : list) {
    nlattr a = {static_cast<uint16_t>(NLA_HDRLEN + data.size()), type};
    const auto *p = reinterpret_cast<const unsigned char *>(&a);
    out.insert(out.end(), p, p + sizeof a);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(NLA_ALIGN(out.size()));
  }
  return out;
}

TEST(Netlink, AttributesThatDoNotFitAreNeverRead) {
  const nlattr *tb[4];
  auto good = attrs({{1, std::string("\x01\x00\x00\x00", 4)}, {3, "ab"}});
  ASSERT_TRUE(qvnl::parse(good.data(), good.size(), tb, 3));
  uint32_t v;
  EXPECT_TRUE(qvnl::get_u32(tb[1], &v));
  EXPECT_EQ(tb[2], nullptr);
  EXPECT_NE(tb[3], nullptr);
  EXPECT_FALSE(qvnl::get_u32(tb[3], &v));  // wrong size
  // Cut inside an attribute: it is not taken (the last one's padding may
  // be missing).
  for (size_t cut = 0; cut < good.size(); ++cut) {
    qvnl::parse(good.data(), cut, tb, 3);
    EXPECT_EQ(tb[1] != nullptr, cut >= NLA_HDRLEN + 4) << cut;
    EXPECT_EQ(tb[3] != nullptr, cut >= 2 * NLA_HDRLEN + 4 + 2) << cut;
  }
  // A length below the header's, or past the end: neither it nor what
  // follows is taken.
  auto bad = good;
  for (uint16_t len : {2, 0xfff0}) {
    reinterpret_cast<nlattr *>(bad.data())->nla_len = len;
    qvnl::parse(bad.data(), bad.size(), tb, 3);
    EXPECT_EQ(tb[1], nullptr);
    EXPECT_EQ(tb[3], nullptr);
  }
}

}  // namespace
