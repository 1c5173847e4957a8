// libethfapi's half of the backend view (view.h): a port's interface as
// rtnetlink has it, and the acceleration's table "inet quorvel" with its
// enabled sides and the names in its sets, asked of nf_tables over netlink
// (nothing is run). Neither changes anything.
#include <linux/if.h>
#include <linux/netfilter.h>
#include <linux/netfilter/nf_tables.h>
#include <linux/netfilter/nfnetlink.h>
#include <string.h>
#include <unistd.h>

#include "link.h"
#include "netlink.h"
#include "ops.h"
#include "view.h"

namespace qvlinux {

namespace {

// The acceleration's table "inet quorvel" and the names in its sets, asked
// of nf_tables over netlink (nothing is run).
constexpr uint16_t nft_type(int msg) { return (NFNL_SUBSYS_NFTABLES << 8) | msg; }

void put_nfgen(qvnl::Msg &m) {
  auto *g = static_cast<nfgenmsg *>(m.put_header(sizeof(nfgenmsg)));
  if (g) g->nfgen_family = NFPROTO_INET;
}

// The attributes of a nest one by one: `each(attribute)`.
template <typename F>
void each_nested(const nlattr *nest, F each) {
  if (!nest) return;
  const unsigned char *p = static_cast<const unsigned char *>(qvnl::payload(nest));
  size_t left = qvnl::payload_len(nest);
  while (left >= NLA_HDRLEN) {
    auto *a = reinterpret_cast<const nlattr *>(p);
    if (a->nla_len < NLA_HDRLEN || a->nla_len > left) break;
    each(a);
    size_t step = NLA_ALIGN(a->nla_len);
    if (step >= left) break;
    p += step;
    left -= step;
  }
}

struct Names {
  const Out *out;
};

int set_elements(const nlmsghdr *msg, void *ctx) {
  const Out &o = *static_cast<Names *>(ctx)->out;
  const nlattr *tb[NFTA_SET_ELEM_LIST_MAX + 1];
  if (!qvnl::parse_msg(msg, sizeof(nfgenmsg), tb, NFTA_SET_ELEM_LIST_MAX)) return 0;
  each_nested(tb[NFTA_SET_ELEM_LIST_ELEMENTS], [&](const nlattr *elem) {
    const nlattr *e[NFTA_SET_ELEM_MAX + 1], *key[NFTA_DATA_MAX + 1];
    if (!qvnl::parse_nested(elem, e, NFTA_SET_ELEM_MAX) ||
        !qvnl::parse_nested(e[NFTA_SET_ELEM_KEY], key, NFTA_DATA_MAX) || !key[NFTA_DATA_VALUE])
      return;
    // An interface name, NUL-padded (type ifname).
    const char *name = static_cast<const char *>(qvnl::payload(key[NFTA_DATA_VALUE]));
    char text[IFNAMSIZ];
    size_t n = strnlen(name, qvnl::payload_len(key[NFTA_DATA_VALUE]));
    if (n >= sizeof text) n = sizeof text - 1;
    memcpy(text, name, n);
    text[n] = '\0';
    o.text(nullptr, text);
  });
  return 0;
}

// Which sides the forward chain's rules hand to the flowtable: a rule
// whose lookup reads the set of a side.
int forward_rule(const nlmsghdr *msg, void *ctx) {
  bool *enabled = static_cast<bool *>(ctx);
  const nlattr *tb[NFTA_RULE_MAX + 1];
  if (!qvnl::parse_msg(msg, sizeof(nfgenmsg), tb, NFTA_RULE_MAX)) return 0;
  each_nested(tb[NFTA_RULE_EXPRESSIONS], [&](const nlattr *expr) {
    const nlattr *e[NFTA_EXPR_MAX + 1], *lookup[NFTA_LOOKUP_MAX + 1];
    if (!qvnl::parse_nested(expr, e, NFTA_EXPR_MAX) || !e[NFTA_EXPR_NAME] ||
        strncmp(static_cast<const char *>(qvnl::payload(e[NFTA_EXPR_NAME])), "lookup",
                qvnl::payload_len(e[NFTA_EXPR_NAME])) != 0 ||
        !qvnl::parse_nested(e[NFTA_EXPR_DATA], lookup, NFTA_LOOKUP_MAX) || !lookup[NFTA_LOOKUP_SET])
      return;
    const char *set = static_cast<const char *>(qvnl::payload(lookup[NFTA_LOOKUP_SET]));
    size_t n = qvnl::payload_len(lookup[NFTA_LOOKUP_SET]);
    if (n >= 4 && !memcmp(set, "lan", 4)) enabled[0] = true;
    if (n >= 4 && !memcmp(set, "wan", 4)) enabled[1] = true;
  });
  return 0;
}

}  // namespace

}  // namespace qvlinux

using namespace qvlinux;

QVLINUX_EXPORT void quorvel_backend_view_acceleration(const QuorvelViewSink *sink) {
  Out o = {sink};
  o.open("acceleration", '{');
  // A netfilter socket would make the kernel load nf_tables: without the
  // module there is no table, and nothing is asked.
  qvnl::Socket s;
  bool table = access("/sys/module/nf_tables", F_OK) == 0 && s.open(NETLINK_NETFILTER) == 0;
  if (table) {
    qvnl::Msg m(nft_type(NFT_MSG_GETTABLE), 0);
    put_nfgen(m);
    m.put_str(NFTA_TABLE_NAME, "quorvel");
    table = s.request(m) == 0;
  }
  bool enabled[2] = {false, false};
  if (table) {
    qvnl::Msg m(nft_type(NFT_MSG_GETRULE), 0);
    put_nfgen(m);
    m.put_str(NFTA_RULE_TABLE, "quorvel");
    m.put_str(NFTA_RULE_CHAIN, "forward");
    s.dump(m, forward_rule, enabled);
  }
  o.flag("table", table);
  o.flag("started", table);
  o.flag("lan_enabled", enabled[0]);
  o.flag("wan_enabled", enabled[1]);
  static const char kSides[][4] = {"lan", "wan"};
  for (const char *side : kSides) {
    o.open(side, '[');
    if (table) {
      qvnl::Msg m(nft_type(NFT_MSG_GETSETELEM), 0);
      put_nfgen(m);
      m.put_str(NFTA_SET_ELEM_LIST_TABLE, "quorvel");
      m.put_str(NFTA_SET_ELEM_LIST_SET, side);
      Names n = {&o};
      s.dump(m, set_elements, &n);
    }
    o.close('[');
  }
  o.close('{');
}

QVLINUX_EXPORT void quorvel_backend_view_port(const QuorvelViewSink *sink, int32_t port,
                                              const char *ifname) {
  Out o = {sink};
  o.open(nullptr, '{');
  o.number("port", port);
  o.text("interface", ifname);
  qvlink::Link link;
  bool exists = qvlink::get(ifname, false, &link) == 0;
  o.flag("exists", exists);
  if (exists) {
    // As fapi_port_getLinkState tells the link.
    bool up =
        (link.flags & IFF_UP) && (!link.has_carrier || link.carrier) &&
        (link.has_operstate ? link.operstate == IF_OPER_UP || link.operstate == IF_OPER_UNKNOWN
                            : (link.flags & IFF_RUNNING) != 0);
    o.flag("admin_up", (link.flags & IFF_UP) != 0);
    o.flag("link_up", up);
  }
  o.close('{');
}
