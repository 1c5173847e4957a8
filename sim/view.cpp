// The backend view of the simulated gateway (platform/backend.h): that it
// is the simulator, its state file, and the records it keeps that a
// configuration tool may read back: each LED's trigger and attributes, the
// acceleration's state and interfaces, the interface states. It reads the
// state under a shared lock, changes nothing and journals nothing.
#include <stdio.h>
#include <string.h>

#include "core.h"
#include "view_out.h"

namespace {

using qvview::Out;

// The LED's attributes as the record of its trigger names them, each as
// text (the Linux backend shows its attribute files so).
void attributes(const Out &o, const qvsim::Led &led) {
  o.open("attributes", '{');
  const qvsim::Layout *l = qvsim::led_layout(led.trigger);
  for (size_t i = 0; l && i < l->n; ++i) {
    const qvsim::Field &f = l->fields[i];
    char value[64];
    if (f.kind == qvsim::Kind::Chars) {
      const char *p = reinterpret_cast<const char *>(&led.attr) + f.offset;
      snprintf(value, sizeof value, "%.*s", static_cast<int>(strnlen(p, f.count)), p);
    } else {
      uint64_t v = qvsim::load_field(&led.attr, f);
      if (f.kind == qvsim::Kind::I32)
        snprintf(value, sizeof value, "%d", static_cast<int32_t>(v));
      else
        snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(v));
    }
    o.text(f.name, value);
  }
  o.close('{');
}

void show(const Out &o, const qvsim::State &s) {
  o.open("leds", '[');
  for (int i = 0; i < qvsim::kLeds; ++i) {
    const qvsim::Led &led = s.leds[i];
    if (led.trigger < 0) continue;
    o.open(nullptr, '{');
    o.number("led", i);
    o.number("trigger", led.trigger);
    attributes(o, led);
    o.close('{');
  }
  o.close('[');
  o.open("interface_states", '[');
  for (int t = 0; t < qvsim::kIfTypes; ++t) {
    if (s.ifstate[t] < 0) continue;
    o.open(nullptr, '{');
    o.number("type", t);
    o.number("state", s.ifstate[t]);
    o.close('{');
  }
  o.close('[');
  o.open("acceleration", '{');
  o.flag("started", s.modules.ppa != 0);
  o.flag("lan_enabled", s.accel.enable_lan != 0);
  o.flag("wan_enabled", s.accel.enable_wan != 0);
  for (uint32_t hook = PPA_HOOK_LAN; hook <= PPA_HOOK_WAN; ++hook) {
    o.open(hook == PPA_HOOK_LAN ? "lan" : "wan", '[');
    for (int i = 0; i < s.nattached; ++i) {
      const PPAInterface &a = s.attached[i];
      if (a.hook != hook) continue;
      char name[sizeof a.ifName + 1];
      snprintf(name, sizeof name, "%.*s", static_cast<int>(strnlen(a.ifName, sizeof a.ifName)),
               a.ifName);
      o.text(nullptr, name);
    }
    o.close('[');
  }
  o.close('{');
}

}  // namespace

QVSIM_EXPORT int32_t quorvel_backend_view(const QuorvelViewSink *sink) {
  Out o = {sink};
  o.text("backend", "simulator");
  qvsim::Buf path;
  qvsim::state_path(path);
  o.text("state_file", path.data());
  qvstore::Store store(qvsim::complain, false);
  static qvsim::State state;
  if (store.lock(path.data(), true) != 0 || !qvsim::load_state(store, path, state)) return -1;
  store.unlock();
  show(o, state);
  return 0;
}
