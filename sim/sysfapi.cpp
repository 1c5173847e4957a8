#include "platform/sysfapi.h"
#define EXPORT extern "C" __attribute__((visibility("default")))
EXPORT int32_t fapi_sys_init(void) { return 0; }
EXPORT int32_t fapi_sys_uninit(void) { return 0; }
EXPORT int32_t fapi_sys_get(SysCfg *) { return 0; }
EXPORT int32_t fapi_sys_set(SysCfg *) { return 0; }
EXPORT int32_t fapi_sys_ppa_init(PPAInitConfig *) { return 0; }
EXPORT int32_t fapi_sys_ppa_uninit(void) { return 0; }
EXPORT int32_t fapi_sys_ppa_enable(PPAEnableFlags *) { return 0; }
EXPORT int32_t fapi_sys_if_attach(PPAInterface *) { return 0; }
EXPORT int32_t fapi_sys_if_detach(PPAInterface *) { return 0; }
EXPORT int32_t FAPI_LEDSetAttribute(int32_t, int32_t, LEDAttribute *) { return 0; }
EXPORT int32_t fapi_processorstat_init(void) { return 0; }
EXPORT int32_t fapi_processorstat_uninit(void) { return 0; }
EXPORT int32_t fapi_processorstat_get(ProcessorStat *) { return 0; }
EXPORT int32_t FAPI_InterfaceSetState(int32_t, int32_t, uintptr_t) { return 0; }
