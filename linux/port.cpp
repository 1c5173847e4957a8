// Switch ports: the port map of the configuration, the link and
// administrative state over rtnetlink, speed and duplex over ethtool.
#include <linux/ethtool.h>
#include <linux/if.h>
#include <string.h>

#include "conf.h"
#include "ethtool.h"
#include "link.h"
#include "ops.h"
#include "reason.h"

namespace {

// The port's link: 0 or -errno.
using qvlinux::said_nl;

// Each begins an operation of its own (its reason, report.h).
int port_link(int32_t port, qvlink::Link *link) {
  qvreport::begin();
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  return r != 0 ? r : said_nl(qvlink::get(ifname, false, link), ifname);
}

int port_settings(int32_t port, qvethtool::Link *link) {
  qvreport::begin();
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  return r != 0 ? r : said_nl(qvethtool::get_link(ifname, link), ifname, "link modes");
}

int port_set_up(int32_t port, bool up) {
  qvreport::begin();
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  return r != 0 ? r : said_nl(qvlink::set_up(ifname, up), ifname, up ? "up" : "down");
}

int port_set_settings(int32_t port, uint32_t speed, uint8_t duplex) {
  qvreport::begin();
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  return r != 0 ? r
                : said_nl(qvethtool::set_link(ifname, speed, duplex), ifname,
                          speed ? "speed" : "duplex");
}

}  // namespace

QVLINUX_EXPORT int32_t fapi_get_portid(const char *ifName) {
  // The port map of the configuration; the interface must exist
  // (rtnetlink RTM_GETLINK).
  qvreport::begin();
  const qvlinux::Config *c;
  int r = qvlinux::config(&c);
  if (r != 0) return r;
  if (!ifName) return -EINVAL;
  for (int32_t port = 1; port <= qvlinux::kPorts; ++port) {
    if (strcmp(c->port[port], ifName) != 0) continue;
    qvlink::Link link;
    r = said_nl(qvlink::get(ifName, false, &link), ifName);
    return r != 0 ? r : port;
  }
  qvreport::fail("%s: no port line in %s", ifName, qvlinux::config_path());
  return -ENODEV;
}

QVLINUX_EXPORT int32_t fapi_port_getLinkState(int32_t port, PortInfo *info) {
  // rtnetlink RTM_GETLINK: up (0) when the interface is up and running
  // with its carrier (IFF_UP, IFLA_OPERSTATE up or unknown, IFLA_CARRIER).
  qvlink::Link link;
  int r = port_link(port, &link);
  if (r != 0) return r;
  bool up = (link.flags & IFF_UP) && (!link.has_carrier || link.carrier) &&
            (link.has_operstate ? link.operstate == IF_OPER_UP || link.operstate == IF_OPER_UNKNOWN
                                : (link.flags & IFF_RUNNING) != 0);
  info->linkState = up ? 0 : 1;
  return 0;
}

QVLINUX_EXPORT int32_t fapi_port_setLinkState(int32_t port, const char *state) {
  // rtnetlink RTM_SETLINK: IFF_UP set for "Enabled", cleared for "Disabled".
  if (state && !strcmp(state, "Enabled")) return port_set_up(port, true);
  if (state && !strcmp(state, "Disabled")) return port_set_up(port, false);
  qvreport::begin();
  qvreport::fail("link state %s: not Enabled or Disabled", state ? state : "(none)");
  return -EINVAL;
}

QVLINUX_EXPORT int32_t fapi_port_getstatus(int32_t port, PortInfo *info) {
  // rtnetlink RTM_GETLINK: 1 when IFF_UP is set, else 0.
  qvlink::Link link;
  int r = port_link(port, &link);
  if (r != 0) return r;
  info->portStatus = (link.flags & IFF_UP) ? 1 : 0;
  return 0;
}

QVLINUX_EXPORT int32_t fapi_port_setstatus(int32_t port, int32_t status) {
  // rtnetlink RTM_SETLINK: IFF_UP set for 1, cleared for 0.
  if (status == 0 || status == 1) return port_set_up(port, status == 1);
  qvreport::begin();
  qvreport::fail("port status %d: not 0 or 1", static_cast<int>(status));
  return -EINVAL;
}

QVLINUX_EXPORT int32_t fapi_port_getbitrate(int32_t port, PortInfo *info) {
  // ethtool netlink LINKMODES_GET (SIOCETHTOOL without the family): the
  // speed in Mb/s, 0 where the device knows none.
  qvethtool::Link link;
  int r = port_settings(port, &link);
  if (r != 0) return r;
  info->bitRate =
      link.speed == static_cast<uint32_t>(SPEED_UNKNOWN) || link.speed > INT32_MAX ? 0 : link.speed;
  return 0;
}

QVLINUX_EXPORT int32_t fapi_port_setbitrate(int32_t port, int32_t rate) {
  // ethtool netlink LINKMODES_SET (SIOCETHTOOL without the family): the
  // speed, autonegotiation off; read back.
  if (rate == 10 || rate == 100 || rate == 1000)
    return port_set_settings(port, static_cast<uint32_t>(rate), DUPLEX_UNKNOWN);
  qvreport::begin();
  qvreport::fail("bit rate %d: not 10, 100 or 1000", static_cast<int>(rate));
  return -EINVAL;
}

QVLINUX_EXPORT int32_t fapi_port_getDuplexMode(int32_t port, PortInfo *info) {
  // ethtool netlink LINKMODES_GET (SIOCETHTOOL without the family): 0 full,
  // 1 half, 2 where the device knows none.
  qvethtool::Link link;
  int r = port_settings(port, &link);
  if (r != 0) return r;
  info->duplexMode = link.duplex == DUPLEX_FULL ? 0 : link.duplex == DUPLEX_HALF ? 1 : 2;
  return 0;
}

QVLINUX_EXPORT int32_t fapi_port_setDuplexMode(int32_t port, const char *mode) {
  // ethtool netlink LINKMODES_SET (SIOCETHTOOL without the family): the
  // duplex, autonegotiation off; read back.
  if (mode && !strcmp(mode, "Full")) return port_set_settings(port, 0, DUPLEX_FULL);
  if (mode && !strcmp(mode, "Half")) return port_set_settings(port, 0, DUPLEX_HALF);
  qvreport::begin();
  qvreport::fail("duplex %s: not Full or Half", mode ? mode : "(none)");
  return -EINVAL;
}
