// The ethtool helpers of the backend: see ethtool.h.
#include "ethtool.h"

#include <errno.h>
#include <limits.h>
#include <linux/ethtool.h>
#include <linux/ethtool_netlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netlink.h"

namespace qvethtool {

namespace {

// The process's generic-netlink socket and the family's id, looked up once
// (the kernel's ethtool family is built in: it does not come or go): 0,
// -ENOENT where the kernel has none (not even a generic-netlink socket),
// or another -errno.
uint16_t g_family;
int g_family_result = 1;  // 1: not asked yet

int family(qvnl::Socket **s, uint16_t *id) {
  int r = qvnl::shared(NETLINK_GENERIC, s);
  if (r == -EPROTONOSUPPORT || r == -EAFNOSUPPORT) return -ENOENT;
  if (r != 0) return r;
  if (g_family_result == 1) {
    uint16_t found;
    r = qvnl::genl_family(**s, ETHTOOL_GENL_NAME, &found);
    if (r != 0 && r != -ENOENT) return r;  // asked again next time
    g_family = found;
    g_family_result = r;
  }
  *id = g_family;
  return g_family_result;
}

// A request of `cmd` for `ifname` with its header nest of type `header`.
void start(qvnl::Msg &m, uint8_t cmd, uint16_t header, const char *ifname, uint32_t flags) {
  m.put_genl(cmd);
  size_t h = m.begin_nest(header);
  m.put_str(ETHTOOL_A_HEADER_DEV_NAME, ifname);
  if (flags) m.put_u32(ETHTOOL_A_HEADER_FLAGS, flags);
  m.end_nest(h);
}

int take_linkmodes(const nlmsghdr *msg, void *ctx) {
  auto *link = static_cast<Link *>(ctx);
  const nlattr *tb[ETHTOOL_A_LINKMODES_MAX + 1];
  if (!qvnl::parse_msg(msg, GENL_HDRLEN, tb, ETHTOOL_A_LINKMODES_MAX)) return -EBADMSG;
  if (!qvnl::get_u32(tb[ETHTOOL_A_LINKMODES_SPEED], &link->speed) ||
      !qvnl::get_u8(tb[ETHTOOL_A_LINKMODES_DUPLEX], &link->duplex) ||
      !qvnl::get_u8(tb[ETHTOOL_A_LINKMODES_AUTONEG], &link->autoneg))
    return -EBADMSG;
  return 0;
}

// ---- SIOCETHTOOL, where the kernel has no ethtool family -------------------

// The settings and, after them, their three link mode masks (supported,
// advertising, the partner's) of up to SCHAR_MAX words each.
union LinkSettings {
  ethtool_link_settings req;
  unsigned char bytes[sizeof(ethtool_link_settings) + 3 * SCHAR_MAX * sizeof(uint32_t)];
};

int ioctl_link(int fd, const char *ifname, LinkSettings *ls, uint32_t cmd) {
  ifreq ifr = {};
  strncpy(ifr.ifr_name, ifname, IFNAMSIZ - 1);
  ifr.ifr_data = reinterpret_cast<char *>(ls);
  ls->req.cmd = cmd;
  return ioctl(fd, SIOCETHTOOL, &ifr) == 0 ? 0 : -errno;
}

// Reads the settings with the kernel's handshake: the first call learns the
// size of its link mode masks.
int ioctl_get(int fd, const char *ifname, LinkSettings *ls) {
  memset(ls, 0, sizeof *ls);
  int r = ioctl_link(fd, ifname, ls, ETHTOOL_GLINKSETTINGS);
  if (r != 0) return r;
  int8_t nwords = ls->req.link_mode_masks_nwords;
  if (nwords >= 0 || -nwords > SCHAR_MAX) return -EOPNOTSUPP;
  memset(ls, 0, sizeof *ls);
  ls->req.link_mode_masks_nwords = static_cast<int8_t>(-nwords);
  return ioctl_link(fd, ifname, ls, ETHTOOL_GLINKSETTINGS);
}

int ioctl_socket() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd >= 0 ? fd : -errno;
}

int ioctl_get_link(const char *ifname, Link *link) {
  int fd = ioctl_socket();
  if (fd < 0) return fd;
  LinkSettings ls;
  int r = ioctl_get(fd, ifname, &ls);
  close(fd);
  if (r != 0) return r;
  link->speed = ls.req.speed;
  link->duplex = ls.req.duplex;
  link->autoneg = ls.req.autoneg;
  return 0;
}

int ioctl_set_link(const char *ifname, uint32_t speed, uint8_t duplex) {
  int fd = ioctl_socket();
  if (fd < 0) return fd;
  LinkSettings ls;
  int r = ioctl_get(fd, ifname, &ls);
  if (r == 0) {
    if (speed) ls.req.speed = speed;
    if (duplex != DUPLEX_UNKNOWN) ls.req.duplex = duplex;
    ls.req.autoneg = AUTONEG_DISABLE;
    r = ioctl_link(fd, ifname, &ls, ETHTOOL_SLINKSETTINGS);
  }
  close(fd);
  return r;
}

// ---- Standard statistics ----------------------------------------------------

struct Bucket {
  uint32_t low, high;
};
const Bucket kLengths[6] = {{64, 64}, {65, 127}, {128, 255}, {256, 511}, {512, 1023}, {1024, 1518}};

// A histogram bucket counts towards the field whose range holds it whole;
// one starting below 64 (the undersize frames are counted apart) counts as
// starting at 64.
void add_bucket(Stats *st, const nlattr *bucket) {
  const nlattr *tb[ETHTOOL_A_STATS_GRP_HIST_VAL + 1];
  uint32_t low, high;
  uint64_t value;
  if (!qvnl::parse_nested(bucket, tb, ETHTOOL_A_STATS_GRP_HIST_VAL) ||
      !qvnl::get_u32(tb[ETHTOOL_A_STATS_GRP_HIST_BKT_LOW], &low) ||
      !qvnl::get_u32(tb[ETHTOOL_A_STATS_GRP_HIST_BKT_HI], &high) ||
      !qvnl::get_u64(tb[ETHTOOL_A_STATS_GRP_HIST_VAL], &value))
    return;
  if (low < 64) low = 64;
  for (int i = 0; i < 6; ++i)
    if (low >= kLengths[i].low && high <= kLengths[i].high && low <= high) st->length[i] += value;
}

// One group: its id, then each counter as a nest holding one u64 whose
// type is the counter's id.
void add_group(Stats *st, const nlattr *group) {
  const nlattr *tb[ETHTOOL_A_STATS_GRP_MAX + 1];
  uint32_t id;
  if (!qvnl::parse_nested(group, tb, ETHTOOL_A_STATS_GRP_MAX) ||
      !qvnl::get_u32(tb[ETHTOOL_A_STATS_GRP_ID], &id))
    return;
  const void *data = qvnl::payload(group);
  size_t len = qvnl::payload_len(group);
  for (const nlattr *a = qvnl::first(data, len); a; a = qvnl::next(a, data, len)) {
    int type = a->nla_type & NLA_TYPE_MASK;
    if (type == ETHTOOL_A_STATS_GRP_HIST_RX && id == ETHTOOL_STATS_RMON) {
      add_bucket(st, a);
      continue;
    }
    if (type != ETHTOOL_A_STATS_GRP_STAT) continue;
    const nlattr *stat = qvnl::first(qvnl::payload(a), qvnl::payload_len(a));
    uint64_t value;
    if (!stat || !qvnl::get_u64(stat, &value)) continue;
    int counter = stat->nla_type & NLA_TYPE_MASK;
    if (id == ETHTOOL_STATS_ETH_MAC && counter == ETHTOOL_A_STATS_ETH_MAC_22_RX_BCAST)
      st->broadcast = value;
    else if (id == ETHTOOL_STATS_RMON && counter == ETHTOOL_A_STATS_RMON_UNDERSIZE)
      st->undersize = value;
    else if (id == ETHTOOL_STATS_RMON && counter == ETHTOOL_A_STATS_RMON_OVERSIZE)
      st->oversize = value;
  }
}

int take_stats(const nlmsghdr *msg, void *ctx) {
  size_t off = NLMSG_HDRLEN + GENL_HDRLEN;
  if (msg->nlmsg_len < off) return -EBADMSG;
  const unsigned char *data = reinterpret_cast<const unsigned char *>(msg) + off;
  size_t len = msg->nlmsg_len - off;
  for (const nlattr *a = qvnl::first(data, len); a; a = qvnl::next(a, data, len))
    if ((a->nla_type & NLA_TYPE_MASK) == ETHTOOL_A_STATS_GRP)
      add_group(static_cast<Stats *>(ctx), a);
  return 0;
}

}  // namespace

void forget_family() { g_family_result = 1; }

int get_link(const char *ifname, Link *link) {
  qvnl::Socket *s;
  uint16_t id;
  int r = family(&s, &id);
  if (r == -ENOENT) return ioctl_get_link(ifname, link);
  if (r != 0) return r;
  qvnl::Msg m(id, 0);
  start(m, ETHTOOL_MSG_LINKMODES_GET, ETHTOOL_A_LINKMODES_HEADER, ifname,
        ETHTOOL_FLAG_COMPACT_BITSETS);
  *link = Link{static_cast<uint32_t>(SPEED_UNKNOWN), DUPLEX_UNKNOWN, AUTONEG_DISABLE};
  return s->request(m, take_linkmodes, link);
}

int set_link(const char *ifname, uint32_t speed, uint8_t duplex) {
  qvnl::Socket *s;
  uint16_t id;
  int r = family(&s, &id);
  if (r == -ENOENT) {
    r = ioctl_set_link(ifname, speed, duplex);
  } else if (r == 0) {
    qvnl::Msg m(id, 0);
    start(m, ETHTOOL_MSG_LINKMODES_SET, ETHTOOL_A_LINKMODES_HEADER, ifname, 0);
    m.put_u8(ETHTOOL_A_LINKMODES_AUTONEG, AUTONEG_DISABLE);
    if (speed) m.put_u32(ETHTOOL_A_LINKMODES_SPEED, speed);
    if (duplex != DUPLEX_UNKNOWN) m.put_u8(ETHTOOL_A_LINKMODES_DUPLEX, duplex);
    r = s->request(m);
  }
  if (r != 0) return r;
  // A driver may acknowledge settings it then does not keep. Without a
  // link many report the speed and duplex as unknown: that contradicts
  // nothing, another value does.
  Link now;
  r = get_link(ifname, &now);
  if (r != 0) return r;
  bool kept = now.autoneg == AUTONEG_DISABLE &&
              (!speed || now.speed == speed || now.speed == static_cast<uint32_t>(SPEED_UNKNOWN)) &&
              (duplex == DUPLEX_UNKNOWN || now.duplex == duplex || now.duplex == DUPLEX_UNKNOWN);
  return kept ? 0 : -EIO;
}

int parse_stats(const nlmsghdr *msg, Stats *stats) { return take_stats(msg, stats); }

int get_stats(const char *ifname, Stats *stats) {
  memset(stats, 0, sizeof *stats);
  qvnl::Socket *s;
  uint16_t id;
  int r = family(&s, &id);
  if (r == -ENOENT) return 0;
  if (r != 0) return r;
  qvnl::Msg m(id, 0);
  start(m, ETHTOOL_MSG_STATS_GET, ETHTOOL_A_STATS_HEADER, ifname, 0);
  size_t groups = m.begin_nest(ETHTOOL_A_STATS_GROUPS);
  m.put_flag(ETHTOOL_A_BITSET_NOMASK);
  m.put_u32(ETHTOOL_A_BITSET_SIZE, __ETHTOOL_STATS_CNT);
  m.put_u32(ETHTOOL_A_BITSET_VALUE, (1u << ETHTOOL_STATS_ETH_MAC) | (1u << ETHTOOL_STATS_RMON));
  m.end_nest(groups);
  r = s->request(m, take_stats, stats);
  // A device without any standard statistics keeps none of these counters.
  return r == -EOPNOTSUPP ? 0 : r;
}

}  // namespace qvethtool
