// Port mirroring.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_EnablePortMirror(const char *, const char *) {
  // tc.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_DisablePortMirror(const char *, const char *) {
  // tc.
  return -EOPNOTSUPP;
}
