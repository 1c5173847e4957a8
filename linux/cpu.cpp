// Processor counters.
#include "ops.h"

QVLINUX_EXPORT int32_t fapi_processorstat_init(void) {
  // perf events.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_processorstat_uninit(void) {
  // perf events.
  return -EOPNOTSUPP;
}

QVLINUX_EXPORT int32_t fapi_processorstat_get(ProcessorStat *) {
  // perf events.
  return -EOPNOTSUPP;
}
