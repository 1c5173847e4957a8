#include "platform/ethfapi.h"
#define EXPORT extern "C" __attribute__((visibility("default")))
EXPORT int32_t fapi_port_getLinkState(int32_t, PortInfo *) { return 0; }
EXPORT int32_t fapi_port_setLinkState(int32_t, const char *) { return 0; }
EXPORT int32_t fapi_port_getstatus(int32_t, PortInfo *) { return 0; }
EXPORT int32_t fapi_port_setstatus(int32_t, int32_t) { return 0; }
EXPORT int32_t fapi_port_getbitrate(int32_t, PortInfo *) { return 0; }
EXPORT int32_t fapi_port_setbitrate(int32_t, int32_t) { return 0; }
EXPORT int32_t fapi_port_getDuplexMode(int32_t, PortInfo *) { return 0; }
EXPORT int32_t fapi_port_setDuplexMode(int32_t, const char *) { return 0; }
EXPORT int32_t fapi_get_portid(const char *) { return 1; }
EXPORT int32_t fapi_rmon_get(int32_t, RmonCounters *) { return 0; }
EXPORT int32_t fapi_EnablePortMirror(const char *, const char *) { return 0; }
EXPORT int32_t fapi_DisablePortMirror(const char *, const char *) { return 0; }
