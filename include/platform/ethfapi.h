/* Operations of libethfapi.so: Ethernet switch ports, traffic counters and
 * port mirroring. Port numbers are signed 32-bit switch port numbers. */
#ifndef QUORVEL_PLATFORM_ETHFAPI_H
#define QUORVEL_PLATFORM_ETHFAPI_H

#include "fapi_records.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t fapi_port_getLinkState(int32_t port, PortInfo *info);
int32_t fapi_port_setLinkState(int32_t port, const char *state); /* "Enabled"/"Disabled" */
int32_t fapi_port_getstatus(int32_t port, PortInfo *info);
int32_t fapi_port_setstatus(int32_t port, int32_t status);
int32_t fapi_port_getbitrate(int32_t port, PortInfo *info);
int32_t fapi_port_setbitrate(int32_t port, int32_t rate); /* 10, 100 or 1000 */
int32_t fapi_port_getDuplexMode(int32_t port, PortInfo *info);
int32_t fapi_port_setDuplexMode(int32_t port, const char *mode); /* "Full"/"Half" */

/* Above 0: the switch port serving the interface; 0 or below: failure. */
int32_t fapi_get_portid(const char *ifName);

int32_t fapi_rmon_get(int32_t port, RmonCounters *counters);

int32_t fapi_EnablePortMirror(const char *captureIf, const char *mirrorIf);
int32_t fapi_DisablePortMirror(const char *captureIf, const char *mirrorIf);

#ifdef __cplusplus
}
#endif

#endif
