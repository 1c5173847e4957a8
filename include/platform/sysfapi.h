/* Operations of libsysfapi.so: system services, packet acceleration, LEDs,
 * processor statistics and interface state events. */
#ifndef QUORVEL_PLATFORM_SYSFAPI_H
#define QUORVEL_PLATFORM_SYSFAPI_H

#include "fapi_records.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t fapi_sys_init(void);
int32_t fapi_sys_uninit(void);
int32_t fapi_sys_get(SysCfg *cfg);
int32_t fapi_sys_set(SysCfg *cfg);

int32_t fapi_sys_ppa_init(PPAInitConfig *cfg);
int32_t fapi_sys_ppa_uninit(void);
int32_t fapi_sys_ppa_enable(PPAEnableFlags *flags);
int32_t fapi_sys_if_attach(PPAInterface *intf);
int32_t fapi_sys_if_detach(PPAInterface *intf);

int32_t FAPI_LEDSetAttribute(int32_t ledType, int32_t triggerType, LEDAttribute *attr);

int32_t fapi_processorstat_init(void);
int32_t fapi_processorstat_uninit(void);
int32_t fapi_processorstat_get(ProcessorStat *stat);

/* The third argument is word-sized and always 0 from this tool. */
int32_t FAPI_InterfaceSetState(int32_t ifType, int32_t state, uintptr_t arg);

#ifdef __cplusplus
}
#endif

#endif
