// System services: the kernel modules of the configuration, and the
// system settings record. Of its fields only ipv6Enabled is a setting of
// the kernel (net.ipv6.conf.all and .default.disable_ipv6); Linux has none
// for the others, which the backend keeps in its durable store.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "caps.h"
#include "conf.h"
#include "keyed_store.h"
#include "modules.h"
#include "netlink.h"
#include "ops.h"
#include "reason.h"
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

// The value a stored field of `cfg` is stored as.
int32_t stored_value(const Field &f, const SysCfg &cfg) {
  const auto *p = reinterpret_cast<const unsigned char *>(&cfg) + f.offset;
  int32_t w;
  if (f.flag) {
    w = *p ? 1 : 0;
  } else {
    memcpy(&w, p, sizeof w);
  }
  return w;
}

// The stored fields of `cfg` as the store's values.
struct StoredValues {
  char text[sizeof kStored / sizeof kStored[0]][12];
  qvlinux::KeyValue kv[sizeof kStored / sizeof kStored[0]];
};
void stored_values(const SysCfg &cfg, StoredValues *v) {
  for (size_t i = 0; i < sizeof kStored / sizeof kStored[0]; ++i) {
    snprintf(v->text[i], sizeof v->text[i], "%d", static_cast<int>(stored_value(kStored[i], cfg)));
    v->kv[i] = {kStored[i].name, v->text[i]};
  }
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
// copies to default): 0 or -errno; `saved` tells what was written. Both
// are read before either is written, since writing all changes default.
int write_ipv6(bool enabled, Switches *saved) {
  saved->written = 0;
  for (int i = 0; i < 2; ++i) {
    int r = qvsysfs::read_value(kDisableIpv6[i], saved->before[i], sizeof saved->before[i]);
    // A kernel without IPv6 has it disabled already.
    if (r == -ENOENT && i == 0 && !enabled) return 0;
    if (r < 0) return r;
  }
  for (int i = 0; i < 2; ++i) {
    int r = qvsysfs::write_value(kDisableIpv6[i], enabled ? "0" : "1");
    if (r != 0) return r;
    saved->written = i + 1;
  }
  return 0;
}

// Sets both switches back once either was written: all first, which
// changes default too, then default.
void restore_ipv6(const Switches &saved) {
  if (saved.written == 0) return;
  for (int i = 0; i < 2; ++i) qvsysfs::write_value(kDisableIpv6[i], saved.before[i]);
}

// The configuration, for an operation on the record `cfg`: 0, or -EINVAL
// for a bad configuration or no record.
int settings_config(const SysCfg *cfg, const qvlinux::Config **c) {
  int r = qvlinux::config(c);
  return r != 0 ? r : cfg ? 0 : -EINVAL;
}

}  // namespace

QVLINUX_EXPORT int32_t fapi_sys_init(void) {
  qvreport::begin();  // the operation's reason (report.h)
  // finit_module of each module of the configuration (modules.h), after
  // the modules it depends on.
  ModuleList l;
  int r = module_list(&l);
  int i = 0;
  for (; r == 0 && i < l.n; ++i) r = qvlinux::load_module(l.names[i]);
  return r != 0 && i > 0 ? qvlinux::said(r, l.names[i - 1], "module") : r;
}

QVLINUX_EXPORT int32_t fapi_sys_uninit(void) {
  qvreport::begin();  // the operation's reason (report.h)
  // delete_module of each module of the configuration, the last first
  // (modules.h); every one is tried, the first failure is the result.
  // The process's netlink sockets are closed too.
  qvnl::close_shared();
  ModuleList l;
  int r = module_list(&l);
  if (r != 0) return r;
  for (int i = l.n - 1; i >= 0; --i) {
    int u = qvlinux::unload_module(l.names[i]);
    if (r == 0) r = qvlinux::said(u, l.names[i], "module");
  }
  return r;
}

QVLINUX_EXPORT int32_t fapi_sys_get(SysCfg *cfg) {
  qvreport::begin();  // the operation's reason (report.h)
  // The durable store, and the sysctls net.ipv6.conf.{all,default}.
  // disable_ipv6 (procfs).
  const qvlinux::Config *c;
  int r = settings_config(cfg, &c);
  if (r != 0) return r;
  SysCfg got = {};
  qvstore::remember_record(nullptr, nullptr, 0);
  r = qvlinux::read_keyed_lines([&](const qvlinux::KeyedLine &line) {
    const Field *f = stored_field(line.key, line.key_len);
    if (!f || parse_value(*f, line.value, line.value_len, &got)) return 0;
    qvlinux::complain(c->store, "line %d: %s: not a value of this field", line.number, f->name);
    return -EINVAL;
  });
  if (r == 0) r = read_ipv6(&got.ipv6Enabled);
  if (r == 0) {
    *cfg = got;
    qvstore::remember_record(c->store, &got, sizeof got);
  }
  return r;
}

QVLINUX_EXPORT int32_t fapi_sys_set(SysCfg *cfg) {
  qvreport::begin();  // the operation's reason (report.h)
  // The sysctls net.ipv6.conf.{all,default}.disable_ipv6 (procfs), then the
  // durable store, under its lock; a failure leaves both as they were. Of a
  // record read here before (fapi_sys_get), only the fields the caller
  // changed since are written: another process may have written the others
  // in between, and writing them back would undo its change.
  const qvlinux::Config *c;
  int r = settings_config(cfg, &c);
  if (r != 0) return r;
  if (!qvlinux::net_admin()) return qvlinux::said(-EPERM, "settings", "CAP_NET_ADMIN needed");
  SysCfg seen;
  bool known = qvstore::remembered_record(c->store, &seen, sizeof seen);
  StoredValues values;
  stored_values(*cfg, &values);
  qvlinux::KeyValue changed[sizeof values.kv / sizeof values.kv[0]];
  size_t n = 0;
  for (size_t i = 0; i < sizeof values.kv / sizeof values.kv[0]; ++i)
    if (!known || stored_value(kStored[i], *cfg) != stored_value(kStored[i], seen))
      changed[n++] = values.kv[i];
  struct Ipv6 {
    bool enabled;
    Switches saved;
  } ipv6 = {cfg->ipv6Enabled != 0, {}};
  const qvlinux::LockedStep step = {
      [](void *ctx) {
        auto *v = static_cast<Ipv6 *>(ctx);
        return write_ipv6(v->enabled, &v->saved);
      },
      [](void *ctx) { restore_ipv6(static_cast<Ipv6 *>(ctx)->saved); }, &ipv6};
  bool ipv6_changed = !known || (seen.ipv6Enabled != 0) != ipv6.enabled;
  r = qvlinux::write_keyed_lines(changed, n, ipv6_changed ? &step : nullptr);
  if (r == 0) qvstore::remember_record(c->store, cfg, sizeof *cfg);
  return r;
}

namespace qvlinux {

// The modules of fapi_sys_init, in their order, for the backend view.
int init_modules(const Config &c, const char *const **names, int *n) {
  static const char *configured[kMaxModules];
  for (int i = 0; i < c.nmodules; ++i) configured[i] = c.module[i];
  *names = c.nmodules ? configured : kOwnModules;
  *n = c.nmodules ? c.nmodules : static_cast<int>(sizeof kOwnModules / sizeof kOwnModules[0]);
  return 0;
}

}  // namespace qvlinux
