// Traffic counters of a switch port.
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
  const rtnl_link_stats64 &s = link.stats;
  counters->dropEvents = static_cast<uint32_t>(s.rx_dropped + s.rx_missed_errors);
  counters->rxBytes = s.rx_bytes;
  counters->txBytes = s.tx_bytes;
  counters->rxPackets = s.rx_packets;
  counters->broadcastPackets = static_cast<uint32_t>(st.broadcast);
  counters->multicastPackets = static_cast<uint32_t>(s.multicast);
  counters->crcErroredPackets = static_cast<uint32_t>(s.rx_crc_errors);
  counters->undersizePackets = static_cast<uint32_t>(st.undersize);
  counters->oversizePackets = static_cast<uint32_t>(st.oversize);
  uint32_t *length[6] = {&counters->packets64Bytes,        &counters->packets65to127Bytes,
                         &counters->packets128to255Bytes,  &counters->packets256to511Bytes,
                         &counters->packets512to1023Bytes, &counters->packets1024to1518Bytes};
  for (int i = 0; i < 6; ++i) *length[i] = static_cast<uint32_t>(st.length[i]);
  return 0;
}
