// Interface state events.
#include "ops.h"

QVLINUX_EXPORT int32_t FAPI_InterfaceSetState(int32_t, int32_t, uintptr_t) {
  // The LED class in sysfs.
  return -EOPNOTSUPP;
}
