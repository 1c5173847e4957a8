// Port mirroring, over tc (rtnetlink): a clsact qdisc on the capture
// interface, and in each of its two directions one filter of the
// backend's own whose action (mirred, egress mirror) sends a copy of every
// packet out of the mirror interface. The filter is a matchall one, or,
// where the kernel has no matchall classifier or another's u32 filters sit
// at the backend's place, a u32 one matching every packet.
//
// The backend's filters are told from everything else on the interface by
// their place and a mark: a priority of the backend's in each direction,
// protocol "all", chain 0, and the cookie kCookie on their action. (The two
// directions differ in priority because the u32 classifier shares its hash
// tables between the two directions of a qdisc, keeping apart only those
// of different priorities.) Disabling removes those and nothing else. The
// clsact qdisc goes too when the backend added it (the store remembers
// that: "clsact.<capture> <ifindex>") and no filter is left on it; one that
// was there before stays. A capture interface mirrors to one interface at
// a time.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/pkt_cls.h>
#include <linux/pkt_sched.h>
#include <linux/rtnetlink.h>
#include <linux/tc_act/tc_mirred.h>
#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "keyed_store.h"
#include "netlink.h"
#include "ops.h"
#include "reason.h"

namespace {

using qvnl::Msg;
using qvnl::Socket;

constexpr char kCookie[] = "quorvel-mirror";
static_assert(sizeof kCookie - 1 <= TC_COOKIE_MAX_SIZE);

// Where the backend's filter of a direction sits.
struct Place {
  uint32_t parent;
  uint32_t pref;
  uint32_t info() const { return TC_H_MAKE(pref << 16, htons(ETH_P_ALL)); }
};
constexpr Place kPlaces[] = {{TC_H_MAKE(TC_H_CLSACT, TC_H_MIN_INGRESS), 17},
                             {TC_H_MAKE(TC_H_CLSACT, TC_H_MIN_EGRESS), 18}};

int interface_index(const char *name, int *index) {
  errno = 0;
  unsigned i = name ? if_nametoindex(name) : 0;
  if (i == 0) return qvlinux::said(errno ? -errno : -ENODEV, name ? name : "(no name)");
  *index = static_cast<int>(i);
  return 0;
}

tcmsg *put_tcmsg(Msg &m, int ifindex, uint32_t parent, uint32_t handle, uint32_t info) {
  auto *t = static_cast<tcmsg *>(m.put_header(sizeof(tcmsg)));
  t->tcm_family = AF_UNSPEC;
  t->tcm_ifindex = ifindex;
  t->tcm_parent = parent;
  t->tcm_handle = handle;
  t->tcm_info = info;
  return t;
}

// The clsact qdisc, made unless it is there: *added when this call made it.
int add_clsact(Socket &s, int ifindex, bool *added) {
  *added = false;
  const uint16_t kTries[] = {NLM_F_CREATE | NLM_F_EXCL, NLM_F_CREATE};
  for (uint16_t flags : kTries) {
    Msg m(RTM_NEWQDISC, flags);
    put_tcmsg(m, ifindex, TC_H_CLSACT, TC_H_MAKE(TC_H_CLSACT, 0), 0);
    m.put_str(TCA_KIND, "clsact");
    int r = s.request(m);
    // Another qdisc there: asked again without NLM_F_EXCL, the kernel
    // takes a clsact one as it is and refuses another kind.
    if (r == -EEXIST && (flags & NLM_F_EXCL)) continue;
    *added = r == 0 && (flags & NLM_F_EXCL);
    return r;
  }
  return -EEXIST;
}

// Whether a direction of the interface holds any filter, of any priority:
// 0 and *any, or -errno.
int count_any(const nlmsghdr *h, void *ctx) {
  if (h->nlmsg_type == RTM_NEWTFILTER) *static_cast<bool *>(ctx) = true;
  return 0;
}
int has_filters(Socket &s, int ifindex, bool *any) {
  *any = false;
  const uint32_t kParents[] = {TC_H_MIN_INGRESS, TC_H_MIN_EGRESS};
  for (uint32_t parent : kParents) {
    Msg m(RTM_GETTFILTER, 0);
    put_tcmsg(m, ifindex, TC_H_MAKE(TC_H_CLSACT, parent), 0, 0);
    int r = s.dump(m, count_any, any);
    if (r != 0) return r;
  }
  return 0;
}

// The store's record of the clsact qdisc the backend added to the capture
// interface: its key, and the interface index it holds (0: none).
struct ClsactKey {
  char key[IFNAMSIZ + 8];
  explicit ClsactKey(const char *ifname) { snprintf(key, sizeof key, "clsact.%s", ifname); }
};
int recorded_clsact(const char *ifname) {
  ClsactKey k(ifname);
  int index = 0;
  qvlinux::read_keyed_lines([&](const qvlinux::KeyedLine &line) {
    if (line.key_len == strlen(k.key) && !memcmp(line.key, k.key, line.key_len)) {
      char v[16] = {};
      memcpy(v, line.value, line.value_len < sizeof v - 1 ? line.value_len : sizeof v - 1);
      index = atoi(v);
      return 1;
    }
    return 0;
  });
  return index;
}
void record_clsact(const char *ifname, int ifindex) {
  ClsactKey k(ifname);
  char v[16];
  snprintf(v, sizeof v, "%d", ifindex);
  const qvlinux::KeyValue kv = {k.key, v};
  qvlinux::write_keyed_lines(&kv, 1);
}

// Removes the clsact qdisc unless a filter is on it: 0 when it is gone,
// 1 when it holds filters, or -errno.
int remove_empty_clsact(Socket &s, int ifindex) {
  bool any;
  int r = has_filters(s, ifindex, &any);
  if (r != 0 || any) return r != 0 ? r : 1;
  Msg m(RTM_DELQDISC, 0);
  put_tcmsg(m, ifindex, TC_H_CLSACT, TC_H_MAKE(TC_H_CLSACT, 0), 0);
  m.put_str(TCA_KIND, "clsact");
  r = s.request(m);
  return r == -ENOENT || r == -EINVAL ? 0 : r;  // gone already
}

// Removes the capture interface's clsact qdisc when the backend added it
// and no filter is left on it.
void remove_clsact_if_ours(Socket &s, const char *ifname, int ifindex) {
  if (recorded_clsact(ifname) == ifindex && remove_empty_clsact(s, ifindex) == 0)
    record_clsact(ifname, 0);
}

// The mirred action of the backend's filters, as the nest of a filter's
// action list.
void put_action(Msg &m, uint16_t list, int mirror) {
  size_t actions = m.begin_nest(list);
  size_t first = m.begin_nest(1);
  m.put_str(TCA_ACT_KIND, "mirred");
  m.put(TCA_ACT_COOKIE, kCookie, sizeof kCookie - 1);
  size_t options = m.begin_nest(TCA_ACT_OPTIONS);
  tc_mirred parms = {};
  parms.action = TC_ACT_PIPE;
  parms.eaction = TCA_EGRESS_MIRROR;
  parms.ifindex = static_cast<uint32_t>(mirror);
  m.put(TCA_MIRRED_PARMS, &parms, sizeof parms);
  m.end_nest(options);
  m.end_nest(first);
  m.end_nest(actions);
}

// The backend's filter at `p`: matchall, or u32.
int add_filter(Socket &s, int capture, const Place &p, int mirror, bool u32) {
  Msg m(RTM_NEWTFILTER, NLM_F_CREATE | NLM_F_EXCL);
  put_tcmsg(m, capture, p.parent, 0, p.info());
  m.put_str(TCA_KIND, u32 ? "u32" : "matchall");
  m.put_u32(TCA_CHAIN, 0);
  size_t options = m.begin_nest(TCA_OPTIONS);
  if (u32) {
    // One key that matches every packet (mask 0), and no further table.
    alignas(tc_u32_sel) unsigned char sel[sizeof(tc_u32_sel) + sizeof(tc_u32_key)] = {};
    tc_u32_sel head = {};
    head.flags = TC_U32_TERMINAL;
    head.nkeys = 1;
    memcpy(sel, &head, sizeof head);
    m.put(TCA_U32_SEL, sel, sizeof sel);
    put_action(m, TCA_U32_ACT, mirror);
  } else {
    put_action(m, TCA_MATCHALL_ACT, mirror);
  }
  m.end_nest(options);
  return s.request(m);
}

// What a direction of the capture interface holds at the backend's place.
struct Found {
  const Place *place;
  bool ours;        // a filter of the backend's is there
  uint32_t handle;  // its handle,
  char kind[16];    // classifier
  int mirror;       // and the interface it mirrors to
  int others;       // filters at that place that are not the backend's
  // The u32 hash tables there (u32 keeps them apart from its filters):
  // all but the one holding the backend's filter are another's.
  uint32_t table[8];
  uint32_t divisor[8];
  int tables;
};

// The mirred target of an action list holding the backend's mark: the
// target's index, or 0.
int marked_target(const nlattr *list) {
  for (const nlattr *a = qvnl::first(qvnl::payload(list), qvnl::payload_len(list)); a;
       a = qvnl::next(a, qvnl::payload(list), qvnl::payload_len(list))) {
    const nlattr *act[TCA_ACT_MAX + 1];
    if (!qvnl::parse_nested(a, act, TCA_ACT_MAX) || !act[TCA_ACT_KIND] || !act[TCA_ACT_COOKIE] ||
        !act[TCA_ACT_OPTIONS])
      continue;
    if (strncmp(static_cast<const char *>(qvnl::payload(act[TCA_ACT_KIND])), "mirred",
                qvnl::payload_len(act[TCA_ACT_KIND])) != 0 ||
        qvnl::payload_len(act[TCA_ACT_COOKIE]) != sizeof kCookie - 1 ||
        memcmp(qvnl::payload(act[TCA_ACT_COOKIE]), kCookie, sizeof kCookie - 1) != 0)
      continue;
    const nlattr *mirred[TCA_MIRRED_MAX + 1];
    if (!qvnl::parse_nested(act[TCA_ACT_OPTIONS], mirred, TCA_MIRRED_MAX) ||
        !mirred[TCA_MIRRED_PARMS] ||
        qvnl::payload_len(mirred[TCA_MIRRED_PARMS]) < sizeof(tc_mirred))
      continue;
    tc_mirred parms;
    memcpy(&parms, qvnl::payload(mirred[TCA_MIRRED_PARMS]), sizeof parms);
    if (parms.eaction == TCA_EGRESS_MIRROR && parms.ifindex > 0)
      return static_cast<int>(parms.ifindex);
  }
  return 0;
}

int take_filter(const nlmsghdr *h, void *ctx) {
  Found &f = *static_cast<Found *>(ctx);
  if (h->nlmsg_type != RTM_NEWTFILTER) return 0;
  const nlattr *tb[TCA_MAX + 1];
  if (!qvnl::parse_msg(h, sizeof(tcmsg), tb, TCA_MAX)) return -EBADMSG;
  const auto *t = static_cast<const tcmsg *>(NLMSG_DATA(h));
  uint32_t chain = 0;
  if (TC_H_MAJ(t->tcm_info) != TC_H_MAJ(f.place->info()) || !tb[TCA_KIND] ||
      (tb[TCA_CHAIN] && (!qvnl::get_u32(tb[TCA_CHAIN], &chain) || chain != 0)))
    return 0;
  const char *kind = static_cast<const char *>(qvnl::payload(tb[TCA_KIND]));
  size_t klen = strnlen(kind, qvnl::payload_len(tb[TCA_KIND]));
  bool u32 = klen == 3 && !memcmp(kind, "u32", 3);
  // Each classifier at the place is listed first on its own, without a
  // handle: no filter.
  if (t->tcm_handle == 0) return 0;
  // A u32 classifier also reports its hash tables, which hold no filter:
  // told apart once the backend's filter, and so its table, is known.
  if (u32 && TC_U32_KEY(t->tcm_handle) == 0) {
    const nlattr *opt[TCA_U32_MAX + 1];
    uint32_t divisor = 1;
    if (tb[TCA_OPTIONS] && qvnl::parse_nested(tb[TCA_OPTIONS], opt, TCA_U32_MAX) &&
        opt[TCA_U32_DIVISOR] && !qvnl::get_u32(opt[TCA_U32_DIVISOR], &divisor))
      return -EBADMSG;
    if (f.tables < static_cast<int>(sizeof f.table / sizeof f.table[0])) {
      f.divisor[f.tables] = divisor;
      f.table[f.tables++] = TC_U32_HTID(t->tcm_handle);
    } else
      ++f.others;
    return 0;
  }
  int target = 0;
  const nlattr *opt[TCA_MATCHALL_MAX > TCA_U32_MAX ? TCA_MATCHALL_MAX + 1 : TCA_U32_MAX + 1];
  bool matchall = klen == 8 && !memcmp(kind, "matchall", 8);
  if (tb[TCA_OPTIONS] && (u32 || matchall)) {
    int max = u32 ? TCA_U32_MAX : TCA_MATCHALL_MAX;
    int list = u32 ? static_cast<int>(TCA_U32_ACT) : static_cast<int>(TCA_MATCHALL_ACT);
    if (qvnl::parse_nested(tb[TCA_OPTIONS], opt, max) && opt[list])
      target = marked_target(opt[list]);
  }
  if (target == 0 || f.ours) {
    ++f.others;
    return 0;
  }
  f.ours = true;
  f.handle = t->tcm_handle;
  memcpy(f.kind, kind, klen < sizeof f.kind ? klen : sizeof f.kind - 1);
  f.mirror = target;
  return 0;
}

int find_filter(Socket &s, int capture, const Place &p, Found *f) {
  *f = Found{};
  f->place = &p;
  Msg m(RTM_GETTFILTER, 0);
  put_tcmsg(m, capture, p.parent, 0, p.info());
  m.put_u32(TCA_CHAIN, 0);
  int r = s.dump(m, take_filter, f);
  // Every table is another's but the one of the backend's own filter, whose
  // priority would otherwise be the backend's alone.
  for (int i = 0; i < f->tables; ++i)
    if (!f->ours || f->table[i] != TC_U32_HTID(f->handle)) ++f->others;
  return r;
}

// Removes the backend's filter found: the whole priority when nothing else
// is there (a u32 classifier's table goes with it), else that one filter.
int remove_filter(Socket &s, int capture, const Found &f) {
  Msg m(RTM_DELTFILTER, 0);
  put_tcmsg(m, capture, f.place->parent, f.others ? f.handle : 0, f.place->info());
  m.put_u32(TCA_CHAIN, 0);
  if (f.others) m.put_str(TCA_KIND, f.kind);
  return s.request(m);
}

// After the backend's u32 filter went: the kernel removes a u32 classifier
// with the last filter of its qdisc, others' hash tables with it (Linux
// 6.1 does), and those tables, empty as they were, are made again as they
// were (their handle and divisor at the same place).
void keep_tables(Socket &s, int capture, const Found &f) {
  Found now;
  if (find_filter(s, capture, *f.place, &now) != 0) return;
  for (int i = 0; i < f.tables; ++i) {
    if (f.table[i] == TC_U32_HTID(f.handle)) continue;
    bool there = false;
    for (int j = 0; j < now.tables; ++j) there = there || now.table[j] == f.table[i];
    if (there) continue;
    Msg m(RTM_NEWTFILTER, NLM_F_CREATE | NLM_F_EXCL);
    put_tcmsg(m, capture, f.place->parent, f.table[i], f.place->info());
    m.put_str(TCA_KIND, "u32");
    m.put_u32(TCA_CHAIN, 0);
    size_t options = m.begin_nest(TCA_OPTIONS);
    m.put_u32(TCA_U32_DIVISOR, f.divisor[i]);
    m.end_nest(options);
    s.request(m);
  }
}

int open_route(Socket &s) { return s.open(NETLINK_ROUTE); }

}  // namespace

QVLINUX_EXPORT int32_t fapi_EnablePortMirror(const char *captureIf, const char *mirrorIf) {
  qvreport::begin();  // the operation's reason (report.h)
  // tc over rtnetlink: RTM_NEWQDISC clsact on the capture interface, then
  // RTM_NEWTFILTER matchall (or u32) with a mirred egress mirror action to
  // the mirror interface, on ingress and egress.
  int capture, mirror;
  int r = interface_index(captureIf, &capture);
  if (r == 0) r = interface_index(mirrorIf, &mirror);
  if (r != 0) return r;
  if (capture == mirror) return qvlinux::said(-EINVAL, captureIf, "mirrored to itself");
  Socket s;
  bool made_clsact;
  if ((r = open_route(s)) != 0 || (r = add_clsact(s, capture, &made_clsact)) != 0)
    return qvlinux::said_nl(r, captureIf, "clsact qdisc");
  bool added[2] = {false, false};
  bool mirrored = false;  // a filter of the backend's was there already
  for (int d = 0; d < 2 && r == 0; ++d) {
    Found f;
    if ((r = find_filter(s, capture, kPlaces[d], &f)) != 0) break;
    if (f.ours) {
      mirrored = true;
      // Already mirrored there; to another interface, it is not ours to undo.
      if (f.mirror != mirror) r = -EEXIST;
      continue;
    }
    r = add_filter(s, capture, kPlaces[d], mirror, false);
    // A kernel without the matchall classifier has u32 (-ENOENT); so has
    // a place where another's u32 filters are (-EINVAL: another kind).
    if (r == -ENOENT || r == -EOPNOTSUPP || r == -EINVAL)
      r = add_filter(s, capture, kPlaces[d], mirror, true);
    added[d] = r == 0;
  }
  if (r != 0) {
    qvlinux::said_nl(r, captureIf, r == -EEXIST ? "mirrored to another interface" : "mirroring");
    for (int d = 0; d < 2; ++d) {
      Found f;
      if (added[d] && find_filter(s, capture, kPlaces[d], &f) == 0 && f.ours &&
          remove_filter(s, capture, f) == 0 && f.others && !strcmp(f.kind, "u32"))
        keep_tables(s, capture, f);
    }
    if (made_clsact) remove_empty_clsact(s, capture);
    return r;
  }
  // The store keeps whether the qdisc is the backend's; one found there
  // without a filter of the backend's on it is another's.
  if (made_clsact)
    record_clsact(captureIf, capture);
  else if (!mirrored && recorded_clsact(captureIf) == capture)
    record_clsact(captureIf, 0);
  return r;
}

QVLINUX_EXPORT int32_t fapi_DisablePortMirror(const char *captureIf, const char *mirrorIf) {
  qvreport::begin();  // the operation's reason (report.h)
  // tc over rtnetlink: RTM_GETTFILTER dumps of the capture interface's
  // ingress and egress, then RTM_DELTFILTER of the backend's filters that
  // mirror to the mirror interface.
  int capture, mirror;
  int r = interface_index(captureIf, &capture);
  if (r == 0) r = interface_index(mirrorIf, &mirror);
  if (r != 0) return r;
  Socket s;
  if ((r = open_route(s)) != 0) return qvlinux::said(r, "netlink");
  int removed = 0;
  for (const Place &p : kPlaces) {
    Found f;
    if ((r = find_filter(s, capture, p, &f)) != 0) return qvlinux::said_nl(r, captureIf, "filters");
    if (!f.ours || f.mirror != mirror) continue;
    if ((r = remove_filter(s, capture, f)) != 0) return qvlinux::said_nl(r, captureIf, "mirroring");
    if (f.others && !strcmp(f.kind, "u32")) keep_tables(s, capture, f);
    ++removed;
  }
  if (removed) remove_clsact_if_ours(s, captureIf, capture);
  return removed ? 0 : qvlinux::said(-ENOENT, captureIf, "not mirrored to that interface");
}
