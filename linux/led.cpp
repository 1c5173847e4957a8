// LEDs.
#include "ops.h"

QVLINUX_EXPORT int32_t FAPI_LEDSetAttribute(int32_t, int32_t, LEDAttribute *) {
  // The LED class in sysfs.
  return -EOPNOTSUPP;
}
