// System services: the kernel modules of the configuration, and the
// system settings record. Of its fields only ipv6Enabled is a setting of
// the kernel (net.ipv6.conf.all and .default.disable_ipv6); Linux has none
// for the others, which the backend keeps in its durable store.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "caps.h"
#include "conf.h"
#include "modules.h"
#include "ops.h"
#include "store.h"
#include "sysfs.h"

namespace {

// What the backend itself needs when the configuration names no module:
// tc's clsact qdisc, matchall and u32 classifiers and mirred action
// (mirroring), nf_tables with connection tracking and its flowtable
// (acceleration), and the LED triggers of the led command (the NAND disk
// trigger comes with the NAND flash driver, which is the device's to load).
const char *const kOwnModules[] = {
    "sch_ingress",        "cls_matchall",  "cls_u32",        "act_mirred",
    "nf_tables",          "nft_ct",        "nf_flow_table",  "nf_flow_table_inet",
    "nft_flow_offload",   "ledtrig_timer", "ledtrig_netdev", "ledtrig_heartbeat",
    "ledtrig_default_on",
};

// The modules of sys_init, in their order.
struct ModuleList {
  const char *const *names;
  int n;
};
int module_list(ModuleList *l) {
  const qvlinux::Config *c;
  int r = qvlinux::config(&c);
  if (r != 0) return r;
  static const char *configured[qvlinux::kMaxModules];
  for (int i = 0; i < c->nmodules; ++i) configured[i] = c->module[i];
  if (c->nmodules)
    *l = ModuleList{configured, c->nmodules};
  else
    *l = ModuleList{kOwnModules, static_cast<int>(sizeof kOwnModules / sizeof kOwnModules[0])};
  return 0;
}

// ---- The stored fields -----------------------------------------------------

// The store holds one line per field, "<name> <value>"; lines of other
// names are kept as they are.
struct Field {
  const char *name;
  size_t offset;
  bool flag;  // 0 or 1 in a byte; else a signed 32-bit number
};
const Field kStored[] = {
    {"priWan", offsetof(SysCfg, priWan), false},
    {"secWan", offsetof(SysCfg, secWan), false},
    {"secActive", offsetof(SysCfg, secActive), true},
    {"qosEnabled", offsetof(SysCfg, qosEnabled), true},
    {"wanlteEnabled", offsetof(SysCfg, wanlteEnabled), true},
    {"wanphy", offsetof(SysCfg, wanphy), false},
};
constexpr size_t kMaxStore = 64 * 1024;

void complain(const char *path, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void complain(const char *path, const char *fmt, ...) {
  char msg[512];
  int n = snprintf(msg, sizeof msg, "quorvel-linux: %s: ", path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof msg) n = 0;
  va_list ap;
  va_start(ap, fmt);
  int m = vsnprintf(msg + n, sizeof msg - n - 1, fmt, ap);
  va_end(ap);
  size_t len = n + (m < 0 ? 0 : m);
  if (len > sizeof msg - 2) len = sizeof msg - 2;
  msg[len++] = '\n';
  ssize_t ignored = write(STDERR_FILENO, msg, len);
  (void)ignored;
}

const Field *stored_field(const char *name, size_t n) {
  for (const Field &f : kStored)
    if (strlen(f.name) == n && !memcmp(f.name, name, n)) return &f;
  return nullptr;
}

// A decimal number in the range of the field: optional '-', 1 to 10 digits.
bool parse_value(const Field &f, const char *s, size_t n, SysCfg *cfg) {
  bool negative = n > 0 && s[0] == '-';
  size_t i = negative ? 1 : 0;
  if (n == i || n - i > 10) return false;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  auto *p = reinterpret_cast<unsigned char *>(cfg) + f.offset;
  if (f.flag) {
    if (v != 0 && v != 1) return false;
    *p = static_cast<unsigned char>(v);
  } else {
    if (v < INT32_MIN || v > INT32_MAX) return false;
    int32_t w = static_cast<int32_t>(v);
    memcpy(p, &w, sizeof w);
  }
  return true;
}

// Calls `each(line, length, field, blank)` on every line of the store's
// text: `field` null for a line that is not one of the stored fields,
// `blank` the blank after its name.
template <typename F>
void each_line(const char *text, size_t size, F each) {
  const char *end = text + size;
  for (const char *p = text; p < end;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
    const char *e = nl ? nl : end;
    const char *blank = static_cast<const char *>(memchr(p, ' ', e - p));
    each(p, static_cast<size_t>(e - p), blank ? stored_field(p, blank - p) : nullptr, blank);
    p = nl ? nl + 1 : end;
  }
}

// The stored fields of `text` into `cfg` (missing ones stay 0): false after
// a line of a stored field with a bad value, reported on stderr.
bool parse_store(const char *path, const char *text, size_t size, SysCfg *cfg) {
  bool ok = true;
  int line = 0;
  each_line(text, size, [&](const char *p, size_t n, const Field *f, const char *blank) {
    ++line;
    if (!ok || !f) return;
    if (!parse_value(*f, blank + 1, n - (blank + 1 - p), cfg)) {
      complain(path, "line %d: %s: not a value of this field", line, f->name);
      ok = false;
    }
  });
  return ok;
}

// The store's text with the stored fields of `cfg` in place of their lines:
// from malloc, *size bytes; null when out of memory.
char *updated_store(const char *text, size_t size, const SysCfg &cfg, size_t *out_size) {
  size_t cap = size + 1 + sizeof kStored / sizeof kStored[0] * 32;
  char *out = static_cast<char *>(malloc(cap));
  if (!out) return nullptr;
  size_t n = 0;
  each_line(text, size, [&](const char *p, size_t len, const Field *f, const char *) {
    if (f || len == 0) return;
    memcpy(out + n, p, len);
    n += len;
    out[n++] = '\n';
  });
  for (const Field &f : kStored) {
    const auto *p = reinterpret_cast<const unsigned char *>(&cfg) + f.offset;
    int32_t v;
    if (f.flag) {
      v = *p ? 1 : 0;
    } else {
      memcpy(&v, p, sizeof v);
    }
    n += snprintf(out + n, cap - n, "%s %d\n", f.name, static_cast<int>(v));
  }
  *out_size = n;
  return out;
}

// ---- IPv6 ------------------------------------------------------------------

const char *const kDisableIpv6[] = {"/proc/sys/net/ipv6/conf/all/disable_ipv6",
                                    "/proc/sys/net/ipv6/conf/default/disable_ipv6"};

// IPv6 is enabled when neither switch disables it; a kernel without IPv6
// has it disabled.
int read_ipv6(uint8_t *enabled) {
  *enabled = 1;
  for (const char *path : kDisableIpv6) {
    char v[16];
    int r = qvsysfs::read_value(path, v, sizeof v);
    if (r == -ENOENT) {
      *enabled = 0;
      return 0;
    }
    if (r < 0) return r;
    if (strcmp(v, "0") != 0) *enabled = 0;
  }
  return 0;
}

// The switches as they were before a write, to set them back.
struct Switches {
  int written;
  char before[2][16];
};

// Writes both switches for `enabled` (the first: all, which the kernel
// copies to default): 0 or -errno; `saved` tells what was written.
int write_ipv6(bool enabled, Switches *saved) {
  saved->written = 0;
  for (int i = 0; i < 2; ++i) {
    int r = qvsysfs::read_value(kDisableIpv6[i], saved->before[i], sizeof saved->before[i]);
    // A kernel without IPv6 has it disabled already.
    if (r == -ENOENT && i == 0 && !enabled) return 0;
    if (r < 0) return r;
    if ((r = qvsysfs::write_value(kDisableIpv6[i], enabled ? "0" : "1")) != 0) return r;
    saved->written = i + 1;
  }
  return 0;
}

void restore_ipv6(const Switches &saved) {
  for (int i = 0; i < saved.written; ++i) qvsysfs::write_value(kDisableIpv6[i], saved.before[i]);
}

// The configuration, for an operation on the record `cfg`: 0, or -EINVAL
// for a bad configuration or no record.
int settings_config(const SysCfg *cfg, const qvlinux::Config **c) {
  int r = qvlinux::config(c);
  return r != 0 ? r : cfg ? 0 : -EINVAL;
}

}  // namespace

QVLINUX_EXPORT int32_t fapi_sys_init(void) {
  // finit_module of each module of the configuration (modules.h), after
  // the modules it depends on.
  ModuleList l;
  int r = module_list(&l);
  for (int i = 0; r == 0 && i < l.n; ++i) r = qvlinux::load_module(l.names[i]);
  return r;
}

QVLINUX_EXPORT int32_t fapi_sys_uninit(void) {
  // delete_module of each module of the configuration, the last first
  // (modules.h); every one is tried, the first failure is the result.
  ModuleList l;
  int r = module_list(&l);
  if (r != 0) return r;
  for (int i = l.n - 1; i >= 0; --i) {
    int u = qvlinux::unload_module(l.names[i]);
    if (r == 0) r = u;
  }
  return r;
}

QVLINUX_EXPORT int32_t fapi_sys_get(SysCfg *cfg) {
  // The durable store, and the sysctls net.ipv6.conf.{all,default}.
  // disable_ipv6 (procfs).
  const qvlinux::Config *c;
  int r = settings_config(cfg, &c);
  if (r != 0) return r;
  SysCfg got = {};
  qvstore::Store store(complain, false);
  char *text = nullptr;
  size_t size = 0;
  // A shared lock: readers need not be allowed to write beside the store.
  if ((r = store.lock(c->store, true)) == 0 &&
      (r = store.read(&text, &size, kMaxStore, nullptr)) == 0 &&
      !parse_store(c->store, text ? text : "", size, &got))
    r = -EINVAL;
  free(text);
  store.unlock();
  if (r == 0) r = read_ipv6(&got.ipv6Enabled);
  if (r == 0) *cfg = got;
  return r;
}

QVLINUX_EXPORT int32_t fapi_sys_set(SysCfg *cfg) {
  // The sysctls net.ipv6.conf.{all,default}.disable_ipv6 (procfs), then the
  // durable store, under its lock; a failure leaves both as they were.
  const qvlinux::Config *c;
  int r = settings_config(cfg, &c);
  if (r != 0) return r;
  if (!qvlinux::net_admin()) return -EPERM;
  qvstore::Store store(complain, true);
  char *text = nullptr;
  size_t size = 0;
  if ((r = store.lock(c->store)) != 0 || (r = store.read(&text, &size, kMaxStore, nullptr)) != 0)
    return r;
  Switches saved;
  r = write_ipv6(cfg->ipv6Enabled, &saved);
  if (r == 0) {
    size_t n;
    char *next = updated_store(text ? text : "", size, *cfg, &n);
    r = next ? store.replace(next, n) : -ENOMEM;
    free(next);
  }
  if (r != 0) restore_ipv6(saved);
  free(text);
  return r;
}
