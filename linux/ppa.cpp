// Packet acceleration: an nf_tables flowtable of the backend's own, the
// software fast path of Linux (with the hardware offload flag where the
// configuration asks for it), set up by the nft program.
//
// Everything lives in the kernel, in the table "inet quorvel": the sets
// "lan" and "wan" hold the names of the attached interfaces by side, the
// flowtable "ft" their devices, and the chain "forward" one rule per
// enabled side that hands the established flows entering from that side to
// the flowtable. Each operation is one nft transaction, applied whole or not
// at all.
#include <net/if.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "caps.h"
#include "conf.h"
#include "nft.h"
#include "ops.h"
#include "reason.h"

namespace qvlinux {

namespace {

const char kTable[] = "inet quorvel";
const char kSide[][4] = {"lan", "wan"};  // by PPAInterface.hook

// The forward chain's rule for one side.
const char kRuleFmt[] =
    "add rule %s forward ct state established ct direction original "
    "iifname @%s flow add @ft\n";

struct Script {
  char text[kMaxNftScript];
  size_t len = 0;
  bool overflow = false;

  void add(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(text + len, sizeof text - len, fmt, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= sizeof text - len)
      overflow = true;
    else
      len += n;
  }
};

// `relay` false: a failure for want of an object (-ENOENT) is the
// caller's to tell, nft's line not repeated. `missing`: why nft finds no
// object it was to change.
int run(const Script &s, bool relay = true, const char *missing = nullptr) {
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (s.overflow) return said(-E2BIG, "acceleration");
  // nft would be refused all the same, but its socket would first make the
  // kernel load nfnetlink: a caller who may not change anything changes
  // nothing.
  if (!net_admin()) return said(-EPERM, "acceleration", "CAP_NET_ADMIN needed");
  if (access(c->nft, X_OK) != 0) return said(-errno, c->nft);
  r = nft_run(c->nft, s.text, s.len, c->nft_timeout_ms, relay);
  if (!relay && r == -ENOENT) return r;
  if (r == -ENOENT && missing) qvreport::fail("%s", missing);
  return said(r, "acceleration", c->nft);
}

// Only names of letters, digits, '_', '.' and '-' reach a script: nothing
// in a name can end its string or add words to nft's language.
bool safe_name(const char *name) {
  size_t n = strnlen(name, IFNAMSIZ);
  if (n == 0 || n == IFNAMSIZ) return false;
  for (const char *p = name; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
          *p == '_' || *p == '.' || *p == '-'))
      return false;
  return true;
}

// The interface of a record, checked: 0, -EINVAL for a name that is not
// safe or a hook other than LAN and WAN, -ENODEV for a missing interface.
int checked(const PPAInterface *intf) {
  qvreport::begin();
  if (!intf || intf->hook > PPA_HOOK_WAN) return said(-EINVAL, "acceleration", "hook");
  if (!safe_name(intf->ifName)) return said(-EINVAL, "acceleration", "interface name");
  if (if_nametoindex(intf->ifName) == 0) return said(-ENODEV, intf->ifName);
  return 0;
}

const char kNotStarted[] = "acceleration not started (eth -S 1)";

}  // namespace

}  // namespace qvlinux

using namespace qvlinux;

QVLINUX_EXPORT int32_t fapi_sys_ppa_init(PPAInitConfig *) {
  // nf_tables through nft: the table, its flowtable and its forward chain
  // made anew (an earlier table of the backend is replaced in the same
  // transaction), both sides enabled. The record's values are not used.
  qvreport::begin();
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  Script s;
  s.add("add table %s\ndelete table %s\n", kTable, kTable);
  s.add(
      "table %s {\n"
      "\tset lan { type ifname; }\n"
      "\tset wan { type ifname; }\n"
      "\tflowtable ft { hook ingress priority filter;%s }\n"
      "\tchain forward { type filter hook forward priority filter; policy accept; }\n"
      "}\n",
      kTable, c->offload ? " flags offload;" : "");
  for (const char *side : kSide) s.add(kRuleFmt, kTable, side);
  return run(s);
}

QVLINUX_EXPORT int32_t fapi_sys_ppa_uninit(void) {
  // nf_tables through nft: the backend's table deleted, nothing else;
  // stopped already is stopped (the table is added first, so that the
  // deletion never fails on a missing one).
  qvreport::begin();
  Script s;
  s.add("add table %s\ndelete table %s\n", kTable, kTable);
  return run(s);
}

QVLINUX_EXPORT int32_t fapi_sys_ppa_enable(PPAEnableFlags *flags) {
  // nf_tables through nft: the forward chain's rules replaced, one per
  // enabled side.
  qvreport::begin();
  if (!flags) return -EINVAL;
  const int32_t on[] = {flags->enable_lan, flags->enable_wan};
  for (int32_t v : on)
    if (v != 0 && v != 1) return said(-EINVAL, "acceleration", "enable is 0 or 1");
  Script s;
  s.add("flush chain %s forward\n", kTable);
  for (int i = 0; i < 2; ++i)
    if (on[i]) s.add(kRuleFmt, kTable, kSide[i]);
  return run(s, true, kNotStarted);
}

QVLINUX_EXPORT int32_t fapi_sys_if_attach(PPAInterface *intf) {
  // nf_tables through nft: the interface's name into the set of its side
  // (out of the other one) and its device into the flowtable.
  int r = checked(intf);
  if (r != 0) return r;
  const char *name = intf->ifName;
  const char *other = kSide[!intf->hook];
  Script s;
  // Added first, so that the deletion never fails on a missing element.
  s.add("add element %s %s { \"%s\" }\ndelete element %s %s { \"%s\" }\n", kTable, other, name,
        kTable, other, name);
  s.add("add element %s %s { \"%s\" }\n", kTable, kSide[intf->hook], name);
  s.add("add flowtable %s ft { hook ingress priority filter; devices = { \"%s\" }; }\n", kTable,
        name);
  return run(s, true, kNotStarted);
}

QVLINUX_EXPORT int32_t fapi_sys_if_detach(PPAInterface *intf) {
  // nf_tables through nft: the name out of the set of the side given, the
  // device out of the flowtable (or, where it is no longer there, the name
  // alone); an interface not attached on that side is refused by the
  // kernel (-ENOENT).
  int r = checked(intf);
  if (r != 0) return r;
  const char *name = intf->ifName;
  Script s;
  s.add("delete element %s %s { \"%s\" }\n", kTable, kSide[intf->hook], name);
  Script name_only = s;
  s.add("delete flowtable %s ft { hook ingress priority filter; devices = { \"%s\" }; }\n", kTable,
        name);
  char missing[96];
  snprintf(missing, sizeof missing, "%s: not attached on the %s side, or %s", name,
           kSide[intf->hook], kNotStarted);
  r = run(s, false);
  // The kernel takes a device out of the flowtable itself when it goes: an
  // interface deleted and made again since it was attached has its name
  // left in the set, and only that.
  return r == -ENOENT ? run(name_only, true, missing) : r;
}
