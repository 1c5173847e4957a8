// Switch ports: the port map of the configuration, the link and
// administrative state over rtnetlink, speed and duplex over ethtool.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_get_portid(const char *) {
  // The port map of the configuration.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_getLinkState(int32_t, PortInfo *) {
  // rtnetlink RTM_GETLINK: IFLA_CARRIER, IFLA_OPERSTATE.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_setLinkState(int32_t, const char *) {
  // rtnetlink RTM_SETLINK: IFF_UP.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_getstatus(int32_t, PortInfo *) {
  // rtnetlink RTM_GETLINK: IFF_UP.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_setstatus(int32_t, int32_t) {
  // rtnetlink RTM_SETLINK: IFF_UP.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_getbitrate(int32_t, PortInfo *) {
  // ethtool netlink LINKMODES_GET: speed.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_setbitrate(int32_t, int32_t) {
  // ethtool netlink LINKMODES_SET: speed, autonegotiation off.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_getDuplexMode(int32_t, PortInfo *) {
  // ethtool netlink LINKMODES_GET: duplex.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_port_setDuplexMode(int32_t, const char *) {
  // ethtool netlink LINKMODES_SET: duplex, autonegotiation off.
  return -EOPNOTSUPP;
}
