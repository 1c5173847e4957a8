// What the backend sees (platform/backend.h): the configuration and its
// problems, the ports and their interfaces, the LEDs, the interface-state
// reactions and the states kept, the processor counters, the acceleration's
// table and the modules of fapi_sys_init. It reads and changes nothing
// else. Also the backend's name, its configuration file and the reason of
// the last failure.
#include "view.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "conf.h"
#include "keyed_store.h"
#include "ops.h"
#include "platform/backend.h"
#include "report.h"
#include "sysfs.h"

namespace qvlinux {

int init_modules(const Config &c, const char *const **names, int *n);  // sys.cpp
bool countable(const Config &c, int i);                                // cpu.cpp

namespace {

// The problems of the configuration file, as its reader reports them
// ("quorvel-linux: FILE:LINE: problem"), without the prefix.
struct Problems {
  const Out *out;
  int count;
};
void problem(const char *line, void *context) {
  auto *p = static_cast<Problems *>(context);
  const char kPrefix[] = "quorvel-linux: ";
  if (!strncmp(line, kPrefix, sizeof kPrefix - 1)) line += sizeof kPrefix - 1;
  p->out->text(nullptr, line);
  p->count++;
}

// The LED's trigger file: the triggers offered, the current one in
// brackets.
void triggers(const Out &o, const char *dir) {
  char path[kPathSize + 16];
  static char list[8192];
  if (qvsysfs::make_path(path, sizeof path, "%s/trigger", dir) != 0 ||
      qvsysfs::read_value(path, list, sizeof list) < 0)
    return;
  char current[kNameSize] = "";
  for (char *w = strtok(list, " "); w; w = strtok(nullptr, " ")) {
    size_t n = strlen(w);
    if (w[0] == '[' && n > 2 && w[n - 1] == ']') {
      w[n - 1] = '\0';
      snprintf(current, sizeof current, "%s", w + 1);
    }
  }
  o.text("trigger_name", current);
  // Read again: strtok cut the list.
  qvsysfs::read_value(path, list, sizeof list);
  o.open("triggers", '[');
  for (char *w = strtok(list, " "); w; w = strtok(nullptr, " ")) {
    size_t n = strlen(w);
    if (w[0] == '[' && n > 2 && w[n - 1] == ']') {
      w[n - 1] = '\0';
      ++w;
    }
    o.text(nullptr, w);
  }
  o.close('[');
}

// Every attribute file of the LED but its trigger list and uevent: the
// class's own (brightness, max_brightness) and the current trigger's.
void attributes(const Out &o, const char *dir) {
  o.open("attributes", '{');
  DIR *d = opendir(dir);
  for (dirent *e; d && (e = readdir(d));) {
    if (e->d_type != DT_REG || !strcmp(e->d_name, "trigger") || !strcmp(e->d_name, "uevent"))
      continue;
    char path[kPathSize + 300], value[256];
    if (qvsysfs::make_path(path, sizeof path, "%s/%s", dir, e->d_name) != 0 ||
        qvsysfs::read_value(path, value, sizeof value) < 0)
      continue;
    o.text(e->d_name, value);
  }
  if (d) closedir(d);
  o.close('{');
}

void leds(const Out &o, const Config &c) {
  o.open("leds", '[');
  for (int led = 0; led < kLeds; ++led) {
    if (!c.led[led][0]) continue;
    o.open(nullptr, '{');
    o.number("led", led);
    o.text("name", c.led[led]);
    char dir[kPathSize];
    bool exists = qvsysfs::make_path(dir, sizeof dir, "/sys/class/leds/%s", c.led[led]) == 0 &&
                  access(dir, F_OK) == 0;
    o.flag("exists", exists);
    if (exists) {
      triggers(o, dir);
      attributes(o, dir);
    }
    o.close('{');
  }
  o.close('[');
}

void pattern_text(const Pattern &p, char *buf, size_t size) {
  if (p.kind == Pattern::Timer)
    snprintf(buf, size, "timer %u %u", p.on_ms, p.off_ms);
  else
    snprintf(buf, size, "%s", p.kind == Pattern::On ? "on" : "off");
}

void reactions(const Out &o, const Config &c) {
  o.open("state_leds", '[');
  for (int type = 0; type < kIfTypes; ++type) {
    if (c.state_led[type] < 0) continue;
    o.open(nullptr, '{');
    o.number("type", type);
    o.number("led", c.state_led[type]);
    o.close('{');
  }
  o.close('[');
  o.open("patterns", '[');
  for (int state = 0; state < kIfStates; ++state) {
    if (c.pattern[state].kind == Pattern::Unset) continue;
    char text[32];
    pattern_text(c.pattern[state], text, sizeof text);
    o.open(nullptr, '{');
    o.number("state", state);
    o.text("pattern", text);
    o.close('{');
  }
  o.close('[');
  // The states kept in the store: "ifstate.<type> <state>".
  o.open("interface_states", '[');
  read_keyed_lines([&](const KeyedLine &l) {
    const char kKey[] = "ifstate.";
    if (l.key_len <= sizeof kKey - 1 || strncmp(l.key, kKey, sizeof kKey - 1) != 0) return 0;
    char type[4] = "", state[4] = "";
    if (l.key_len - (sizeof kKey - 1) >= sizeof type || l.value_len >= sizeof state) return 0;
    memcpy(type, l.key + sizeof kKey - 1, l.key_len - (sizeof kKey - 1));
    memcpy(state, l.value, l.value_len);
    o.open(nullptr, '{');
    o.number("type", atoi(type));
    o.number("state", atoi(state));
    o.close('{');
    return 0;
  });
  o.close('[');
}

// The six counters of ProcessorStat, in record order.
const char *const kCounter[kEvents] = {
    "instructions",     "icache_miss_stall_cycles", "dcache_miss_stall_cycles",
    "itlb_miss_cycles", "dtlb_miss_cycles",         "cpu_cycles",
};

void events(const Out &o, const Config &c) {
  o.open("events", '[');
  for (int i = 0; i < kEvents; ++i) {
    char text[64];
    if (c.event[i].set)
      snprintf(text, sizeof text, "%s: type %u config 0x%llx", kCounter[i], c.event[i].type,
               static_cast<unsigned long long>(c.event[i].config));
    else
      snprintf(text, sizeof text, "%s: the kernel's generic event", kCounter[i]);
    o.open(nullptr, '{');
    o.number("counter", i);
    o.text("event", text);
    o.flag("countable", countable(c, i));
    o.close('{');
  }
  o.close('[');
}

void modules(const Out &o, const Config &c) {
  const char *const *names;
  int n;
  o.open("modules", '[');
  if (init_modules(c, &names, &n) == 0) {
    for (int i = 0; i < n; ++i) {
      char path[kPathSize];
      // Loaded, or built into the kernel: /sys/module has it.
      bool loaded = qvsysfs::make_path(path, sizeof path, "/sys/module/%s", names[i]) == 0 &&
                    access(path, F_OK) == 0;
      o.open(nullptr, '{');
      o.text("name", names[i]);
      o.flag("loaded", loaded);
      o.close('{');
    }
  }
  o.close('[');
}

}  // namespace

}  // namespace qvlinux

using namespace qvlinux;

QVLINUX_EXPORT const char *quorvel_backend_reason(void) { return qvreport::reason(); }
QVLINUX_EXPORT const char *quorvel_backend_name(void) { return "linux"; }
QVLINUX_EXPORT const char *quorvel_backend_config(void) { return config_path(); }

QVLINUX_EXPORT int32_t quorvel_backend_view(const QuorvelViewSink *sink) {
  qvreport::begin();
  Out o = {sink};
  bool named;
  const char *path = config_path(&named);
  o.text("backend", "linux");
  o.text("config_file", path);
  // The file read afresh, its problems collected as the reader reports
  // them (on stderr too).
  static Config c;
  Problems p = {&o, 0};
  o.open("config_problems", '[');
  if (named && access(path, F_OK) != 0) {
    char text[kPathSize + 64];
    snprintf(text, sizeof text, "%s: %s", path, strerror(errno));
    o.text(nullptr, text);
    p.count++;
  }
  qvreport::capture(problem, &p);
  int r = read_config_file(path, &c);
  qvreport::capture(nullptr, nullptr);
  o.close('[');
  o.text("store", c.store);
  o.text("nft", c.nft);
  // The ports and the acceleration: libethfapi's half, when it is loaded.
  o.open("ports", '[');
  for (int port = 1; port <= kPorts; ++port) {
    if (!c.port[port][0]) continue;
    if (quorvel_backend_view_port) {
      quorvel_backend_view_port(sink, port, c.port[port]);
      continue;
    }
    o.open(nullptr, '{');
    o.number("port", port);
    o.text("interface", c.port[port]);
    o.close('{');
  }
  o.close('[');
  leds(o, c);
  reactions(o, c);
  events(o, c);
  if (quorvel_backend_view_acceleration) quorvel_backend_view_acceleration(sink);
  modules(o, c);
  return r != 0 ? r : p.count ? -EINVAL : 0;
}
