// Processor counters: perf events (perf_event_open), one counting event per
// counter of ProcessorStat on the Linux CPU that the processor number
// names, counted over the configuration's window.
#include <linux/perf_event.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "conf.h"
#include "ops.h"
#include "reason.h"
#include "sysfs.h"

namespace qvlinux {

namespace {

// The generic events that stand for the six counters, in record order,
// where the configuration maps none.
constexpr uint64_t cache_miss(uint64_t cache) {
  return cache | (PERF_COUNT_HW_CACHE_OP_READ << 8) | (PERF_COUNT_HW_CACHE_RESULT_MISS << 16);
}
const Event kDefaultEvent[kEvents] = {
    {true, PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS},
    {true, PERF_TYPE_HARDWARE, PERF_COUNT_HW_STALLED_CYCLES_FRONTEND},
    {true, PERF_TYPE_HARDWARE, PERF_COUNT_HW_STALLED_CYCLES_BACKEND},
    {true, PERF_TYPE_HW_CACHE, cache_miss(PERF_COUNT_HW_CACHE_ITLB)},
    {true, PERF_TYPE_HW_CACHE, cache_miss(PERF_COUNT_HW_CACHE_DTLB)},
    {true, PERF_TYPE_HARDWARE, PERF_COUNT_HW_CPU_CYCLES},
};

const Event &event(const Config &c, int i) {
  return c.event[i].set ? c.event[i] : kDefaultEvent[i];
}

// A counting event on `cpu`, all processes, off until enabled: its file
// descriptor or -errno.
int open_event(const Event &e, int cpu) {
  struct perf_event_attr attr;
  memset(&attr, 0, sizeof attr);
  attr.size = sizeof attr;
  attr.type = e.type;
  attr.config = e.config;
  attr.disabled = 1;
  attr.read_format = PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
  long fd = syscall(__NR_perf_event_open, &attr, -1, cpu, -1, PERF_FLAG_FD_CLOEXEC);
  return fd < 0 ? -errno : static_cast<int>(fd);
}

// The Linux CPU of processor `number`: the tool counts the "processor"
// lines of /proc/cpuinfo, so processor n is the n-th of them, and its
// value is the CPU's number (the n-th online CPU). -ENODEV for a number
// outside 1..count.
int linux_cpu(int32_t number, int *cpu) {
  int32_t n = 0;
  int r = -ENODEV;
  int found = qvsysfs::find_line("/proc/cpuinfo", [&](const char *line, size_t) {
    if (strncmp(line, "processor", 9) != 0) return false;
    const char *p = line + 9;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ':' || ++n != number) return false;
    char *end;
    long v = strtol(p + 1, &end, 10);
    if (end != p + 1 && v >= 0 && v <= 0xffff) {
      *cpu = static_cast<int>(v);
      r = 0;
    } else {
      r = -EIO;
    }
    return true;
  });
  if (found < 0) return said(found, "/proc/cpuinfo");
  if (r == -ENODEV) qvreport::fail("processor %d: not in /proc/cpuinfo", static_cast<int>(number));
  return said(r, "/proc/cpuinfo");
}

int sleep_ms(uint32_t ms) {
  struct timespec t = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0)
    if (errno != EINTR) return -errno;
  return 0;
}

}  // namespace

}  // namespace qvlinux

using namespace qvlinux;

QVLINUX_EXPORT int32_t fapi_processorstat_init(void) {
  qvreport::begin();  // the operation's reason (report.h)
  // perf_event_open: each of the six events opened on the first processor
  // and closed again; success when at least one can be counted, else the
  // kernel's answer for the first.
  const Config *c;
  int r = config(&c);
  int cpu = 0;
  if (r == 0) r = linux_cpu(1, &cpu);
  if (r != 0) return r;
  int first = 0;
  for (int i = 0; i < kEvents; ++i) {
    int fd = open_event(event(*c, i), cpu);
    if (fd >= 0) {
      close(fd);
      return 0;
    }
    if (!first) first = fd;
  }
  return said(first, "processor counters", "none can be counted here");
}

QVLINUX_EXPORT int32_t fapi_processorstat_uninit(void) {
  qvreport::begin();  // the operation's reason (report.h)
  // perf_event_open: nothing is held between calls, so nothing to release.
  const Config *c;
  return config(&c);
}

QVLINUX_EXPORT int32_t fapi_processorstat_get(ProcessorStat *stat) {
  qvreport::begin();  // the operation's reason (report.h)
  // perf_event_open on the processor's CPU: the events of the mask's bits
  // enabled together for the window, then read; nothing is filled unless
  // every one of them was counted.
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (!stat || stat->eventMask > 63) return said(-EINVAL, "processor counters", "event mask");
  int cpu;
  r = linux_cpu(stat->processorNumber, &cpu);
  if (r != 0) return r;
  int fd[kEvents];
  for (int &f : fd) f = -1;
  for (int i = 0; i < kEvents && r == 0; ++i)
    if (stat->eventMask & (1u << i)) {
      fd[i] = open_event(event(*c, i), cpu);
      if (fd[i] < 0) qvreport::fail("counter %d: %s (perf_event_open)", i, strerror(-fd[i]));
      if (fd[i] < 0) r = fd[i];
    }
  for (int i = 0; i < kEvents && r == 0; ++i)
    if (fd[i] >= 0 && ioctl(fd[i], PERF_EVENT_IOC_ENABLE, 0) != 0) r = -errno;
  if (r == 0 && stat->eventMask) r = sleep_ms(c->window_ms);
  // One window for all: every event is stopped before any is read, and
  // all are read before any is closed (closing a CPU-wide event can take
  // longer than the window on a slow processor).
  for (int i = 0; i < kEvents && r == 0; ++i)
    if (fd[i] >= 0 && ioctl(fd[i], PERF_EVENT_IOC_DISABLE, 0) != 0) r = -errno;
  uint64_t count[kEvents] = {};
  for (int i = 0; i < kEvents && r == 0; ++i) {
    if (fd[i] < 0) continue;
    uint64_t v[3];  // value, time enabled, time running
    ssize_t n = read(fd[i], v, sizeof v);
    if (n != static_cast<ssize_t>(sizeof v))
      r = n < 0 ? -errno : -EIO;
    else if (v[2] == 0)
      r = -EBUSY;          // never on a counter: other events held them all
    else if (v[2] < v[1])  // shared a counter with others: scaled up
      count[i] = static_cast<uint64_t>(static_cast<double>(v[0]) * v[1] / v[2]);
    else
      count[i] = v[0];
  }
  for (int f : fd)
    if (f >= 0) close(f);
  if (r != 0) return said(r, "processor counters");
  uint64_t *field[kEvents] = {&stat->instructions,          &stat->icacheMissStallCycles,
                              &stat->dcacheMissStallCycles, &stat->itlbMissCycles,
                              &stat->dtlbMissCycles,        &stat->cpuCycles};
  for (int i = 0; i < kEvents; ++i)
    if (stat->eventMask & (1u << i)) *field[i] = count[i];
  return 0;
}

namespace qvlinux {

// For the backend view: whether counter `i` can be counted here (its event
// opened on the first processor and closed again).
bool countable(const Config &c, int i) {
  int fd = open_event(event(c, i), 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace qvlinux
