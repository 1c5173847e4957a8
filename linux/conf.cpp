// The Linux backend's configuration file: one row per directive.
#include "conf.h"

#include <errno.h>
#include <linux/perf_event.h>
#include <net/if.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config_file.h"
#include "modules.h"
#include "report.h"

namespace qvlinux {

namespace {

using qvconf::Line;
using qvconf::parse_number;

const char kDefaultPath[] = "/etc/quorvel/linux.conf";
const char kWho[] = "quorvel-linux";
static_assert(kIfNameSize == IFNAMSIZ);

Config &cfg(void *target) { return *static_cast<Config *>(target); }

// What a line says that an earlier one has set: no line wins over another.
const char kTwice[] = "already set by an earlier line";

// "." or "..": no name of a file in a directory.
bool dots(const char *s) { return s[0] == '.' && (!s[1] || (s[1] == '.' && !s[2])); }

// As the kernel checks an interface name.
bool valid_ifname(const char *s) {
  size_t n = strlen(s);
  if (n == 0 || n >= IFNAMSIZ || dots(s)) return false;
  for (; *s; ++s)
    if (*s == '/' || *s == ':' || *s == ' ' || (*s >= '\t' && *s <= '\r')) return false;
  return true;
}

bool copy(char *dst, size_t size, const char *src) {
  size_t n = strlen(src);
  if (n >= size) return false;
  memcpy(dst, src, n + 1);
  return true;
}

const char *take_port(const Line &l, void *t) {
  uint32_t port;
  if (!parse_number(l.word[1], 1, kPorts, &port)) return "port number not in 1..15";
  if (!valid_ifname(l.word[2])) return "not an interface name";
  if (cfg(t).port[port][0]) return "port already mapped to an interface";
  for (int i = 1; i <= kPorts; ++i)
    if (!strcmp(cfg(t).port[i], l.word[2])) return "interface already mapped to another port";
  copy(cfg(t).port[port], IFNAMSIZ, l.word[2]);
  return nullptr;
}

const char *take_module(const Line &l, void *t) {
  Config &c = cfg(t);
  const char *name = l.word[1];
  if (c.nmodules == kMaxModules) return "too many modules";
  // A name of the kernel's, never a path: it names a file under the
  // kernel's module directory.
  if (!module_name_ok(name) || !copy(c.module[c.nmodules], kNameSize, name))
    return "not a module name";
  for (int i = 0; i < c.nmodules; ++i)
    if (!strcmp(c.module[i], name)) return kTwice;
  ++c.nmodules;
  return nullptr;
}

const char *take_led(const Line &l, void *t) {
  uint32_t type;
  if (!parse_number(l.word[1], 0, kLeds - 1, &type)) return "LED type not in 0..32";
  const char *name = l.word[2];
  if (cfg(t).led[type][0]) return kTwice;
  if (strchr(name, '/') || dots(name) || !copy(cfg(t).led[type], kNameSize, name))
    return "not an LED class name";
  return nullptr;
}

const char *take_state(const Line &l, void *t) {
  uint32_t type, led;
  if (!parse_number(l.word[1], 0, kIfTypes - 1, &type)) return "interface type not in 0..21";
  if (!parse_number(l.word[2], 0, kLeds - 1, &led)) return "LED type not in 0..32";
  if (cfg(t).state_led[type] >= 0) return kTwice;
  cfg(t).state_led[type] = static_cast<int8_t>(led);
  return nullptr;
}

const char *take_pattern(const Line &l, void *t) {
  uint32_t state;
  if (!parse_number(l.word[1], 0, kIfStates - 1, &state)) return "state not in 0..5";
  const char *kind = l.word[2];
  Pattern p = {Pattern::Unset, 0, 0};
  if (l.nwords == 3) {
    p.kind = !strcmp(kind, "off") ? Pattern::Off : !strcmp(kind, "on") ? Pattern::On : p.kind;
  } else if (l.nwords == 5 && !strcmp(kind, "timer")) {
    if (!parse_number(l.word[3], 0, 0x7fffffff, &p.on_ms) ||
        !parse_number(l.word[4], 0, 0x7fffffff, &p.off_ms))
      return "timer takes the on and off times in milliseconds";
    p.kind = Pattern::Timer;
  }
  if (p.kind == Pattern::Unset) return "expected off, on or timer <on_ms> <off_ms>";
  if (cfg(t).pattern[state].kind != Pattern::Unset) return kTwice;
  cfg(t).pattern[state] = p;
  return nullptr;
}

// The names of the kernel's generic events, NUL-separated, each at the
// index that is its number.
const char kHardware[] =
    "cpu-cycles\0instructions\0cache-references\0cache-misses\0branch-instructions\0"
    "branch-misses\0bus-cycles\0stalled-cycles-frontend\0stalled-cycles-backend\0"
    "ref-cycles\0";
static_assert(PERF_COUNT_HW_CPU_CYCLES == 0 && PERF_COUNT_HW_INSTRUCTIONS == 1 &&
              PERF_COUNT_HW_CACHE_REFERENCES == 2 && PERF_COUNT_HW_CACHE_MISSES == 3 &&
              PERF_COUNT_HW_BRANCH_INSTRUCTIONS == 4 && PERF_COUNT_HW_BRANCH_MISSES == 5 &&
              PERF_COUNT_HW_BUS_CYCLES == 6 && PERF_COUNT_HW_STALLED_CYCLES_FRONTEND == 7 &&
              PERF_COUNT_HW_STALLED_CYCLES_BACKEND == 8 && PERF_COUNT_HW_REF_CPU_CYCLES == 9);
const char kSoftware[] =
    "cpu-clock\0task-clock\0page-faults\0context-switches\0cpu-migrations\0minor-faults\0"
    "major-faults\0alignment-faults\0emulation-faults\0";
static_assert(PERF_COUNT_SW_CPU_CLOCK == 0 && PERF_COUNT_SW_TASK_CLOCK == 1 &&
              PERF_COUNT_SW_PAGE_FAULTS == 2 && PERF_COUNT_SW_CONTEXT_SWITCHES == 3 &&
              PERF_COUNT_SW_CPU_MIGRATIONS == 4 && PERF_COUNT_SW_PAGE_FAULTS_MIN == 5 &&
              PERF_COUNT_SW_PAGE_FAULTS_MAJ == 6 && PERF_COUNT_SW_ALIGNMENT_FAULTS == 7 &&
              PERF_COUNT_SW_EMULATION_FAULTS == 8);

// A number in decimal or, after 0x, hexadecimal; nothing else.
bool parse_u64(const char *s, uint64_t *out) {
  if (!*s || *s == '-' || *s == '+' || *s == ' ') return false;
  char *end;
  errno = 0;
  unsigned long long v = strtoull(s, &end, 0);
  if (errno || *end) return false;
  *out = v;
  return true;
}

bool find_event(const char *names, const char *name, uint64_t *config) {
  for (uint64_t i = 0; *names; ++i, names += strlen(names) + 1)
    if (!strcmp(names, name)) {
      *config = i;
      return true;
    }
  return false;
}

const char *take_event(const Line &l, void *t) {
  uint32_t index;
  if (!parse_number(l.word[1], 0, kEvents - 1, &index)) return "counter not in 0..5";
  char *kind = l.word[2];
  char *colon = strchr(kind, ':');
  if (!colon) return "expected hw:<name>, sw:<name>, raw:<config> or <type>:<config>";
  *colon = '\0';
  const char *rest = colon + 1;
  Event e = {true, 0, 0};
  bool ok;
  if (!strcmp(kind, "hw")) {
    e.type = PERF_TYPE_HARDWARE;
    ok = find_event(kHardware, rest, &e.config);
  } else if (!strcmp(kind, "sw")) {
    e.type = PERF_TYPE_SOFTWARE;
    ok = find_event(kSoftware, rest, &e.config);
  } else if (!strcmp(kind, "raw")) {
    e.type = PERF_TYPE_RAW;
    ok = parse_u64(rest, &e.config);
  } else {
    ok = parse_number(kind, 0, 0xffffffffu, &e.type) && parse_u64(rest, &e.config);
  }
  if (!ok) return "not a perf event";
  if (cfg(t).event[index].set) return kTwice;
  cfg(t).event[index] = e;
  return nullptr;
}

// A directive that may be given once: whether it is the first time.
bool first_time(void *t, Config::Once bit) {
  uint8_t &given = cfg(t).given;
  if (given & bit) return false;
  given |= bit;
  return true;
}

const char *take_window(const Line &l, void *t) {
  uint32_t ms;
  if (!parse_number(l.word[1], 1, 60000, &ms)) return "not in 1..60000 ms";
  if (!first_time(t, Config::kWindow)) return kTwice;
  cfg(t).window_ms = ms;
  return nullptr;
}

// The backend runs the program named here: only an absolute path.
const char *take_path(const Line &l, void *t, Config::Once bit, char *dst) {
  if (l.word[1][0] != '/' || strlen(l.word[1]) >= kPathSize) return "not an absolute path";
  if (!first_time(t, bit)) return kTwice;
  copy(dst, kPathSize, l.word[1]);
  return nullptr;
}
// nft's path, then how long it may take: 100 to 600000 ms.
const char *take_nft(const Line &l, void *t) {
  if (l.nwords > 2 && !parse_number(l.word[2], 100, 600000, &cfg(t).nft_timeout_ms))
    return "time limit not in 100..600000 ms";
  return take_path(l, t, Config::kNft, cfg(t).nft);
}
const char *take_store(const Line &l, void *t) {
  return take_path(l, t, Config::kStore, cfg(t).store);
}

const char *take_offload(const Line &l, void *t) {
  bool on = !strcmp(l.word[1], "on");
  if (!on && strcmp(l.word[1], "off")) return "expected on or off";
  if (!first_time(t, Config::kOffload)) return kTwice;
  cfg(t).offload = on;
  return nullptr;
}

const qvconf::Directive kDirectives[] = {
    {"port", 2, 2, take_port},     {"module", 1, 1, take_module},   {"led", 2, 2, take_led},
    {"state", 2, 2, take_state},   {"pattern", 2, 4, take_pattern}, {"event", 2, 2, take_event},
    {"window", 1, 1, take_window}, {"nft", 1, 2, take_nft},         {"offload", 1, 1, take_offload},
    {"store", 1, 1, take_store},
};

void defaults(Config &c) {
  memset(&c, 0, sizeof c);
  for (int8_t &led : c.state_led) led = -1;
  c.window_ms = 100;
  c.nft_timeout_ms = 10000;
  static const char kNft[] = "/usr/sbin/nft", kStore[] = "/var/lib/quorvel/linux.state";
  memcpy(c.nft, kNft, sizeof kNft);
  memcpy(c.store, kStore, sizeof kStore);
}

Config g_config;
int g_result = 1;  // 1: not read yet

// The file as it was when read: another inode, size or modification time
// is an edit, and the next operation reads the file again, as a process
// of its own would.
struct Stamp {
  bool exists;
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec mtime;
};
Stamp g_stamp;
const char *g_path;
bool g_named;  // the path came from QUORVEL_LINUX_CONFIG

Stamp stamp_of(const char *path) {
  Stamp s = {};
  struct stat st;
  if (stat(path, &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

bool same(const Stamp &a, const Stamp &b) {
  return a.exists == b.exists && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
         a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

}  // namespace

int read_config_file(const char *path, Config *config) {
  defaults(*config);
  int r = qvconf::read_config(path, kDirectives, sizeof kDirectives / sizeof kDirectives[0], config,
                              kWho);
  return r == 0 ? 0 : -EINVAL;
}

void complain(const char *where, const char *fmt, ...) {
  char text[qvreport::kMaxReport];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  qvreport::report(kWho, where, 0, "%s", text);
  // Written already; also the operation's reason, but for nft's own lines,
  // which the acceleration's reason follows.
  if (strcmp(where, "nft") != 0) qvreport::note("%s: %s", where, text);
}

const char *config_path(bool *named) {
  // A process running with more privileges than its caller (set-user-ID,
  // file capabilities) does not take the file from the caller's
  // environment.
  const char *path = getauxval(AT_SECURE) ? nullptr : getenv("QUORVEL_LINUX_CONFIG");
  bool given = path && *path;
  if (named) *named = given;
  return given ? path : kDefaultPath;
}

int config(const Config **config) {
  if (!g_path) g_path = config_path(&g_named);
  // Stamped before it is read: an edit while it is read shows next time.
  Stamp now = stamp_of(g_path);
  if (g_result == 1 || !same(now, g_stamp)) {
    g_stamp = now;
    // A missing default file is an empty configuration; a file named on
    // purpose that is missing is worth a word.
    if (g_named && access(g_path, F_OK) != 0 && errno == ENOENT)
      qvreport::report(kWho, g_path, 0, "%s", strerror(ENOENT));
    g_result = read_config_file(g_path, &g_config);
  }
  *config = &g_config;
  if (g_result != 0)
    qvreport::fail("%s: bad configuration (its problems above, or quorvel --backend)",
                   config_path());
  return g_result;
}

int port_interface(int32_t port, const char **ifname) {
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (port < 1 || port > kPorts || !c->port[port][0]) {
    qvreport::fail("port %d: not in %s", static_cast<int>(port), config_path());
    return -ENODEV;
  }
  *ifname = c->port[port];
  return 0;
}

}  // namespace qvlinux
