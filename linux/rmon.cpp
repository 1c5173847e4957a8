// Traffic counters of a switch port.
#include "rmon.h"

#include "conf.h"
#include "ethtool.h"
#include "link.h"
#include "ops.h"
#include "reason.h"

QVLINUX_EXPORT int32_t fapi_rmon_get(int32_t port, RmonCounters *counters) {
  // rtnetlink RTM_GETLINK, IFLA_STATS64: bytes, packets, drops, multicast,
  // CRC errors; ethtool netlink STATS_GET, the standard groups eth-mac
  // (broadcast frames) and rmon (undersize, oversize, length buckets). A
  // counter the device does not keep is 0; the 32-bit ones wrap.
  qvreport::begin();
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  if (r != 0) return r;
  qvlink::Link link;
  if ((r = qvlinux::said_nl(qvlink::get(ifname, true, &link), ifname, "statistics")) != 0) return r;
  qvethtool::Stats st;
  if ((r = qvlinux::said_nl(qvethtool::get_stats(ifname, &st), ifname, "ethtool statistics")) != 0)
    return r;
  qvlinux::fill_rmon(link.stats, st, counters);
  return 0;
}
