// Link settings and standard statistics of a network interface over the
// ethtool generic-netlink family, with the SIOCETHTOOL ioctl where the
// kernel has no such family.
#pragma once

#include <stdint.h>

namespace qvethtool {

// Speed in Mb/s (SPEED_UNKNOWN where the kernel knows none), duplex
// (DUPLEX_FULL, DUPLEX_HALF or DUPLEX_UNKNOWN) and autonegotiation.
struct Link {
  uint32_t speed;
  uint8_t duplex;
  uint8_t autoneg;
};

// 0 or -errno (-ENODEV for a missing interface).
int get_link(const char *ifname, Link *link);

}  // namespace qvethtool
