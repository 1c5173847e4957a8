// Packet acceleration.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_sys_ppa_init(PPAInitConfig *) {
  // nf_tables flowtable.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_ppa_uninit(void) {
  // nf_tables flowtable.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_ppa_enable(PPAEnableFlags *) {
  // nf_tables flowtable.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_if_attach(PPAInterface *) {
  // nf_tables flowtable.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_sys_if_detach(PPAInterface *) {
  // nf_tables flowtable.
  return -EOPNOTSUPP;
}
