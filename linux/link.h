// A network interface over rtnetlink: its flags, carrier and operational
// state, its statistics, and setting it up or down. Interfaces are named
// in each request, so one deleted since the port map was read fails with
// the kernel's -ENODEV.
#pragma once

#include <linux/if_link.h>
#include <stdint.h>

namespace qvlink {

struct Link {
  uint32_t flags;           // IFF_*
  bool has_carrier;         // IFLA_CARRIER given
  uint8_t carrier;          // 1: carrier
  bool has_operstate;       // IFLA_OPERSTATE given
  uint8_t operstate;        // IF_OPER_*
  bool has_stats;           // IFLA_STATS64 given (when asked for)
  rtnl_link_stats64 stats;  // counters the kernel does not send are 0
};

// RTM_GETLINK for `ifname`; `stats`: with IFLA_STATS64. 0 or -errno.
int get(const char *ifname, bool stats, Link *link);

// RTM_SETLINK: IFF_UP set or cleared, confirmed by the kernel. 0 or -errno.
int set_up(const char *ifname, bool up);

}  // namespace qvlink
