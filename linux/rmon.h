// The traffic counters of a switch port, filled from what the kernel
// reports: IFLA_STATS64 and the ethtool standard statistics.
#pragma once

#include <linux/if_link.h>

#include "ethtool.h"
#include "platform/ethfapi.h"

namespace qvlinux {

// A counter the device does not keep is 0; the 32-bit ones wrap.
inline void fill_rmon(const rtnl_link_stats64 &s, const qvethtool::Stats &st, RmonCounters *c) {
  c->dropEvents = static_cast<uint32_t>(s.rx_dropped + s.rx_missed_errors);
  c->rxBytes = s.rx_bytes;
  c->txBytes = s.tx_bytes;
  c->rxPackets = s.rx_packets;
  c->broadcastPackets = static_cast<uint32_t>(st.broadcast);
  c->multicastPackets = static_cast<uint32_t>(s.multicast);
  c->crcErroredPackets = static_cast<uint32_t>(s.rx_crc_errors);
  c->undersizePackets = static_cast<uint32_t>(st.undersize);
  c->oversizePackets = static_cast<uint32_t>(st.oversize);
  // Stats::length is in the order of these fields.
  uint32_t *length[6] = {&c->packets64Bytes,        &c->packets65to127Bytes,
                         &c->packets128to255Bytes,  &c->packets256to511Bytes,
                         &c->packets512to1023Bytes, &c->packets1024to1518Bytes};
  for (int i = 0; i < 6; ++i) *length[i] = static_cast<uint32_t>(st.length[i]);
}

}  // namespace qvlinux
