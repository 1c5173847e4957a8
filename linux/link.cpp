// Interfaces over rtnetlink: see link.h.
#include "link.h"

#include <errno.h>
#include <linux/if.h>
#include <linux/rtnetlink.h>
#include <string.h>

#include "netlink.h"

namespace qvlink {

namespace {

// Gets the RTM_GETLINK reply for get, with ctx its zeroed Link. The length is checked before the
// ifinfomsg is read, as a shorter message would be read past its end.
int take_link(const nlmsghdr *msg, void *ctx) {
  auto *link = static_cast<Link *>(ctx);
  if (msg->nlmsg_type != RTM_NEWLINK || msg->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
    return -EBADMSG;
  auto *ifi = static_cast<const ifinfomsg *>(NLMSG_DATA(msg));
  const nlattr *tb[IFLA_MAX + 1];
  qvnl::parse_msg(msg, sizeof(ifinfomsg), tb, IFLA_MAX);
  link->flags = ifi->ifi_flags;
  // An attribute of another size than its type's is a malformed reply,
  // never read in part.
  link->has_carrier = qvnl::get_u8(tb[IFLA_CARRIER], &link->carrier);
  link->has_operstate = qvnl::get_u8(tb[IFLA_OPERSTATE], &link->operstate);
  if ((tb[IFLA_CARRIER] && !link->has_carrier) || (tb[IFLA_OPERSTATE] && !link->has_operstate))
    return -EBADMSG;
  if (const nlattr *s = tb[IFLA_STATS64]) {
    // Older kernels send a shorter record: what they lack stays 0.
    size_t n =
        qvnl::payload_len(s) < sizeof link->stats ? qvnl::payload_len(s) : sizeof link->stats;
    // A record longer than the struct, as a newer kernel may send, is cut to its size, so the copy
    // stays within stats.
    memcpy(&link->stats, qvnl::payload(s), n);
    link->has_stats = true;
  }
  return 0;
}

}  // namespace

int get(const char *ifname, bool stats, Link *link) {
  // Must come before the request: take_link only ever sets has_stats to true, and counters missing
  // from a short record keep the zeros written here.
  memset(link, 0, sizeof *link);
  qvnl::Socket *s;
  int r = qvnl::shared(NETLINK_ROUTE, &s);
  if (r != 0) return r;
  qvnl::Msg m(RTM_GETLINK, 0);
  m.put_header(sizeof(ifinfomsg));
  m.put_str(IFLA_IFNAME, ifname);
  if (!stats) m.put_u32(IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  r = s->request(m, take_link, link);
  // With stats asked for, 0 therefore means that link->stats was filled from a reply.
  if (r == 0 && stats && !link->has_stats) return -EBADMSG;
  return r;
}

int set_up(const char *ifname, bool up) {
  qvnl::Socket *s;
  int r = qvnl::shared(NETLINK_ROUTE, &s);
  if (r != 0) return r;
  qvnl::Msg m(RTM_SETLINK, 0);
  auto *ifi = static_cast<ifinfomsg *>(m.put_header(sizeof(ifinfomsg)));
  // The change mask limits the request to IFF_UP: with up false, ifi_flags is 0, yet the
  // interface's other flags stay as they are.
  ifi->ifi_change = IFF_UP;
  ifi->ifi_flags = up ? IFF_UP : 0;
  m.put_str(IFLA_IFNAME, ifname);
  return s->request(m);
}

}  // namespace qvlink
