// Link settings and standard statistics of a network interface over the
// ethtool generic-netlink family. Link settings fall back to the
// SIOCETHTOOL ioctl where the kernel has no such family; the standard
// statistics exist only in the family.
#pragma once

#include <stdint.h>

struct nlmsghdr;

namespace qvethtool {

// Speed in Mb/s (SPEED_UNKNOWN where the kernel knows none), duplex
// (DUPLEX_FULL, DUPLEX_HALF or DUPLEX_UNKNOWN) and autonegotiation
// (AUTONEG_ENABLE or AUTONEG_DISABLE).
struct Link {
  uint32_t speed;
  uint8_t duplex;
  uint8_t autoneg;
};

// 0 or -errno (-ENODEV for a missing interface, -EOPNOTSUPP for a device
// without link settings).
int get_link(const char *ifname, Link *link);

// Sets the speed (0: kept) and the duplex (DUPLEX_UNKNOWN: kept) with
// autonegotiation off, then reads them back: 0, the kernel's -errno (a
// device that refuses, e.g. -EOPNOTSUPP), or -EIO when the device reports
// autonegotiation on or another speed or duplex than it acknowledged
// (unknown, as without a link, is taken as kept).
int set_link(const char *ifname, uint32_t speed, uint8_t duplex);

// Received-frame counters of the standard groups eth-mac and rmon; a
// counter the device does not keep is 0.
struct Stats {
  uint64_t broadcast;  // eth-mac: BroadcastFramesReceivedOK
  uint64_t undersize;  // rmon: undersize_pkts
  uint64_t oversize;   // rmon: oversize_pkts
  uint64_t length[6];  // rmon rx histogram: 64, 65-127, 128-255, 256-511, 512-1023, 1024-1518
};

// 0 (all 0 where the kernel has no ethtool family or the device keeps no
// such group) or -errno (-ENODEV for a missing interface).
int get_stats(const char *ifname, Stats *stats);

// Adds the groups of one STATS_GET reply to `stats`: 0, or -EBADMSG for a
// message too short for its headers. get_stats' reading of the kernel's
// answer.
int parse_stats(const struct nlmsghdr *msg, Stats *stats);

// For tests and fuzzing: the next operation looks the family up again
// (the process looks it up once).
void forget_family();

}  // namespace qvethtool
