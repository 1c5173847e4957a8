// System services: modules and the stored system settings.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_sys_init(void) {
  // Kernel modules.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_uninit(void) {
  // Kernel modules.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_get(SysCfg *) {
  // The durable store; sysctl.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_set(SysCfg *) {
  // The durable store; sysctl.
  return -EOPNOTSUPP;
}
