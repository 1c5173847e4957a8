// libsysfapi.so of the simulated gateway: system services, packet
// acceleration, LEDs, processor statistics and interface state events.
#include "platform/sysfapi.h"

#include <string.h>

#include "core.h"

using qvsim::Call;
using qvsim::Op;
using qvsim::State;

namespace {

// Operations that only load or unload a service.
int32_t set_flag(Op op, uint8_t qvsim::Modules::*flag, uint8_t value) {
  // The pattern shared by the calls that change state: begin yields the state or null, the change
  // is made in place, changed marks it, and end gives the value to return. Each way out passes
  // through end.
  Call c(op);
  State *s = c.begin();
  if (!s) return c.end(-1);
  // The flag is a pointer to member, so one function serves sys, ppa and cpu.
  s->modules.*flag = value;
  c.changed();
  return c.end(0);
}

int find_attached(const State &s, const char *name) {
  for (int i = 0; i < s.nattached; ++i)
    if (strcmp(s.attached[i].ifName, name) == 0) return i;
  return -1;
}

// A non-empty name NUL-terminated within its field.
bool valid_name(const char (&name)[PPA_IFNAME_SIZE]) {
  // Taking the array by reference fixes its size, and strnlen stays inside it even when the caller
  // left out the NUL.
  size_t n = strnlen(name, PPA_IFNAME_SIZE);
  return n > 0 && n < PPA_IFNAME_SIZE;
}

// Deterministic event counts of a processor.
uint64_t event_count(int k, int32_t processor) {
  // The same input gives the same count: counter 0 of processor 2 is 1234567893. A negative
  // processor number is taken as unsigned, so it adds a large value instead of subtracting.
  return static_cast<uint64_t>(k + 1) * 1234567891u + static_cast<uint32_t>(processor);
}

}  // namespace

QVSIM_EXPORT int32_t fapi_sys_init(void) { return set_flag(Op::sys_init, &qvsim::Modules::sys, 1); }

QVSIM_EXPORT int32_t fapi_sys_uninit(void) {
  return set_flag(Op::sys_uninit, &qvsim::Modules::sys, 0);
}

QVSIM_EXPORT int32_t fapi_sys_get(SysCfg *cfg) {
  Call c(Op::sys_get);
  qvstore::remember_record(nullptr, nullptr, 0);
  State *s = c.begin();
  if (!s || !cfg) return c.end(-1);
  // Works on a copy, so overridden values reach the caller but not the stored state.
  SysCfg out = s->sys;
  c.override(&out, qvsim::kSysCfg);
  memcpy(cfg, &out, sizeof out);
  int32_t r = c.end(0);
  // Remembers what the caller was given, overrides included. A later fapi_sys_set then sees those
  // values as unchanged and does not store them.
  if (r == 0) qvstore::remember_record(c.path(), &out, sizeof out);
  return r;
}

// Of a record read before in this process, only the fields the caller
// changed since are stored: another process may have stored the others in
// between.
QVSIM_EXPORT int32_t fapi_sys_set(SysCfg *cfg) {
  Call c(Op::sys_set);
  if (cfg)
    c.record(cfg, qvsim::kSysCfg);
  else
    c.null("cfg");
  // The arguments are recorded before this point, so they are noted even when the call goes on to
  // fail.
  State *s = c.begin();
  if (!s || !cfg) return c.end(-1);
  SysCfg seen;
  if (qvstore::remembered_record(c.path(), &seen, sizeof seen))
    qvsim::copy_changed_fields(&s->sys, cfg, &seen, qvsim::kSysCfg);
  else
    memcpy(&s->sys, cfg, sizeof s->sys);
  c.changed();
  int32_t r = c.end(0);
  // Remembers the caller's record, not the merged one. Otherwise a field stored by another process
  // would differ from the caller's old value and be written back at the next set.
  if (r == 0) qvstore::remember_record(c.path(), cfg, sizeof *cfg);
  return r;
}

QVSIM_EXPORT int32_t fapi_sys_ppa_init(PPAInitConfig *cfg) {
  Call c(Op::sys_ppa_init);
  if (cfg)
    c.record(cfg, qvsim::kPPAInitConfig);
  else
    c.null("cfg");
  State *s = c.begin();
  if (!s || !cfg) return c.end(-1);
  // The contents of cfg are only recorded; the state keeps nothing but the flag.
  s->modules.ppa = 1;
  c.changed();
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_sys_ppa_uninit(void) {
  return set_flag(Op::sys_ppa_uninit, &qvsim::Modules::ppa, 0);
}

QVSIM_EXPORT int32_t fapi_sys_ppa_enable(PPAEnableFlags *flags) {
  Call c(Op::sys_ppa_enable);
  if (flags)
    c.record(flags, qvsim::kPPAEnableFlags);
  else
    c.null("flags");
  State *s = c.begin();
  if (!s || !flags) return c.end(-1);
  s->accel.enable_lan = flags->enable_lan;
  s->accel.enable_wan = flags->enable_wan;
  c.changed();
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_sys_if_attach(PPAInterface *intf) {
  Call c(Op::sys_if_attach);
  if (intf)
    c.record(intf, qvsim::kPPAInterface);
  else
    c.null("intf");
  State *s = c.begin();
  // The name is checked before find_attached, whose strcmp needs a terminated string. The reader
  // of the state file keeps the same rule for stored names.
  if (!s || !intf || !valid_name(intf->ifName) || intf->hook > PPA_HOOK_WAN) return c.end(-1);
  int i = find_attached(*s, intf->ifName);
  if (i < 0) {
    // A full table refuses only new names; an interface already attached is replaced in its slot.
    if (s->nattached == qvsim::kMaxAttached) return c.end(-1);
    i = s->nattached++;
  }
  memcpy(&s->attached[i], intf, sizeof *intf);
  c.changed();
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_sys_if_detach(PPAInterface *intf) {
  Call c(Op::sys_if_detach);
  if (intf)
    c.record(intf, qvsim::kPPAInterface);
  else
    c.null("intf");
  State *s = c.begin();
  if (!s || !intf || !valid_name(intf->ifName)) return c.end(-1);
  int i = find_attached(*s, intf->ifName);
  if (i < 0) return c.end(-1);
  // Closes the gap and keeps the order. The ranges overlap, hence memmove: with 4 attached and i
  // at 1, two records move down; for the last one the length is 0.
  memmove(&s->attached[i], &s->attached[i + 1], (s->nattached - i - 1) * sizeof s->attached[0]);
  --s->nattached;
  c.changed();
  return c.end(0);
}

QVSIM_EXPORT int32_t FAPI_LEDSetAttribute(int32_t ledType, int32_t triggerType,
                                          LEDAttribute *attr) {
  Call c(Op::LEDSetAttribute);
  c.num("led", ledType);
  c.num("trigger", triggerType);
  // Looked up before begin because recording attr needs it. With an unknown trigger attr is not
  // recorded, and the call fails below.
  const qvsim::Layout *layout = qvsim::led_layout(triggerType);
  if (layout && attr)
    c.record(attr, *layout);
  else if (layout)
    c.null("attr");
  State *s = c.begin();
  if (!s || !layout || !attr || ledType < 0 || ledType >= qvsim::kLeds) return c.end(-1);
  qvsim::Led &led = s->leds[ledType];
  led.trigger = triggerType;
  // Only the fields this trigger uses are copied, so the rest is cleared first; values of the
  // previous trigger would otherwise stay behind.
  memset(&led.attr, 0, sizeof led.attr);
  qvsim::copy_fields(&led.attr, attr, *layout);
  c.changed();
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_processorstat_init(void) {
  return set_flag(Op::processorstat_init, &qvsim::Modules::cpu, 1);
}

QVSIM_EXPORT int32_t fapi_processorstat_uninit(void) {
  return set_flag(Op::processorstat_uninit, &qvsim::Modules::cpu, 0);
}

QVSIM_EXPORT int32_t fapi_processorstat_get(ProcessorStat *stat) {
  Call c(Op::processorstat_get);
  if (stat)
    c.record(stat, qvsim::kProcessorStat);
  else
    c.null("stat");
  State *s = c.begin();
  // Counters are available only while the cpu flag is set, that is after fapi_processorstat_init
  // and before the matching uninit.
  if (!s || !stat || !s->modules.cpu) return c.end(-1);
  ProcessorStat out = *stat;
  uint64_t *counters[] = {&out.instructions,          &out.icacheMissStallCycles,
                          &out.dcacheMissStallCycles, &out.itlbMissCycles,
                          &out.dtlbMissCycles,        &out.cpuCycles};
  // Bit k of eventMask selects counter k in the order of the array above. A mask of 5 fills
  // instructions and dcacheMissStallCycles and sets the other four to 0.
  for (int k = 0; k < 6; ++k)
    *counters[k] = (stat->eventMask >> k) & 1 ? event_count(k, stat->processorNumber) : 0;
  c.override(&out, qvsim::kCpuCounters);
  // Copies only the bytes in front of processorNumber, so the caller's request fields are not
  // written.
  memcpy(stat, &out, offsetof(ProcessorStat, processorNumber));
  return c.end(0);
}

QVSIM_EXPORT int32_t FAPI_InterfaceSetState(int32_t ifType, int32_t state, uintptr_t arg) {
  Call c(Op::InterfaceSetState);
  c.num("type", ifType);
  c.num("state", state);
  c.unum("arg", arg);
  State *s = c.begin();
  // A negative state has to be refused: it is the mark for "not set", and serialize would drop it.
  // The type is checked before it is used as an index.
  if (!s || ifType < 0 || ifType >= qvsim::kIfTypes || state < 0 || state >= qvsim::kIfStates)
    return c.end(-1);
  s->ifstate[ifType] = state;
  c.changed();
  return c.end(0);
}
