// Traffic counters of a switch port.
#include "rmon.h"

#include "conf.h"
#include "ethtool.h"
#include "link.h"
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_rmon_get(int32_t port, RmonCounters *counters) {
  // rtnetlink RTM_GETLINK, IFLA_STATS64: bytes, packets, drops, multicast,
  // CRC errors; ethtool netlink STATS_GET, the standard groups eth-mac
  // (broadcast frames) and rmon (undersize, oversize, length buckets). A
  // counter the device does not keep is 0; the 32-bit ones wrap.
  const char *ifname;
  int r = qvlinux::port_interface(port, &ifname);
  if (r != 0) return r;
  qvlink::Link link;
  if ((r = qvlink::get(ifname, true, &link)) != 0) return r;
  qvethtool::Stats st;
  if ((r = qvethtool::get_stats(ifname, &st)) != 0) return r;
  qvlinux::fill_rmon(link.stats, st, counters);
  return 0;
}
