// Traffic counters of a switch port.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_rmon_get(int32_t, RmonCounters *) {
  // rtnetlink IFLA_STATS64; ethtool netlink STATS_GET, groups eth-mac and rmon.
  return -EOPNOTSUPP;
}
