// Interface states: the gateway's reaction as the configuration sets it,
// shown on an LED through the LED class in sysfs, and the last state of
// each interface type kept in the durable store.
#include <stdio.h>

#include "conf.h"
#include "keyed_store.h"
#include "led.h"
#include "ops.h"

namespace qvlinux {

namespace {

// What the LED does in each state where the configuration says nothing:
// DOWN off, UP on, READY on, TRAINING and ERROR blinking; state 5 has none.
const Pattern kDefaultPattern[kIfStates] = {
    {Pattern::Off, 0, 0},       {Pattern::On, 0, 0},        {Pattern::On, 0, 0},
    {Pattern::Timer, 500, 500}, {Pattern::Timer, 100, 100}, {Pattern::Unset, 0, 0},
};

}  // namespace

}  // namespace qvlinux

using namespace qvlinux;

QVLINUX_EXPORT int32_t FAPI_InterfaceSetState(int32_t ifType, int32_t state, uintptr_t) {
  qvreport::begin();  // the operation's reason (report.h)
  // The LED class in sysfs (set_led) and the durable store.
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (ifType < 0 || ifType >= kIfTypes || state < 0 || state >= kIfStates) {
    qvreport::fail("interface type %d, state %d: type 0..21, state 0..5", static_cast<int>(ifType),
                   static_cast<int>(state));
    return -EINVAL;
  }
  int led = c->state_led[ifType];
  if (led < 0) {  // no LED shows this interface type
    qvreport::fail("interface type %d: no state line in %s", static_cast<int>(ifType),
                   config_path());
    return -ENODEV;
  }
  Pattern p = c->pattern[state].kind != Pattern::Unset ? c->pattern[state] : kDefaultPattern[state];
  LedSetting s = {};
  switch (p.kind) {
    case Pattern::Unset:  // no reaction to this state
      qvreport::fail("state %d: no pattern line in %s", static_cast<int>(state), config_path());
      return -EINVAL;
    case Pattern::Off:
      s.trigger = LED_TRIGGER_NONE;
      break;
    case Pattern::On:
      s.trigger = LED_TRIGGER_NONE;
      s.level = 255;
      break;
    case Pattern::Timer:
      s.trigger = LED_TRIGGER_TIMER;
      s.level = 255;
      s.delay_on = static_cast<int32_t>(p.on_ms);
      s.delay_off = static_cast<int32_t>(p.off_ms);
      break;
  }
  // The LED changes under the store's lock, after the store is read and
  // before it is written; a store that cannot be written puts the LED back
  // as it was (as it was under the lock: another process's change stays).
  struct Change {
    int32_t led;
    LedSetting setting;
    bool saved;
    LedState before;
  } change = {led, s, false, {}};
  const LockedStep step = {
      [](void *ctx) {
        Change &c = *static_cast<Change *>(ctx);
        int r = save_led(c.led, &c.before);
        if (r != 0) return r;
        c.saved = true;
        return set_led(c.led, c.setting);
      },
      [](void *ctx) {
        Change &c = *static_cast<Change *>(ctx);
        if (c.saved) restore_led(c.before);
      },
      &change,
  };
  char key[16], value[4];
  snprintf(key, sizeof key, "ifstate.%d", ifType);
  snprintf(value, sizeof value, "%d", state);
  const KeyValue kv = {key, value};
  return write_keyed_lines(&kv, 1, &step);
}
