// What the backend sees (platform/backend.h): the configuration and its
// problems, the ports and their interfaces, the LEDs, the interface-state
// reactions and the states kept, the processor counters, the acceleration's
// table and the modules of fapi_sys_init. It reads and changes nothing
// else. Also the backend's name, its configuration file and the reason of
// the last failure.
#include <dirent.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/netfilter.h>
#include <linux/netfilter/nf_tables.h>
#include <linux/netfilter/nfnetlink.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "conf.h"
#include "keyed_store.h"
#include "link.h"
#include "netlink.h"
#include "ops.h"
#include "platform/backend.h"
#include "report.h"
#include "sysfs.h"

namespace qvlinux {

int init_modules(const Config &c, const char *const **names, int *n);  // sys.cpp
bool countable(const Config &c, int i);                                // cpu.cpp

namespace {

struct Out {
  const QuorvelViewSink *s;
  void open(const char *key, char bracket) const { s->open(s->context, key, bracket); }
  void close(char bracket) const { s->close(s->context, bracket); }
  void text(const char *key, const char *value) const { s->text(s->context, key, value); }
  void number(const char *key, int64_t value) const { s->number(s->context, key, value); }
  void flag(const char *key, bool value) const { s->flag(s->context, key, value); }
};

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

void ports(const Out &o, const Config &c) {
  o.open("ports", '[');
  for (int port = 1; port <= kPorts; ++port) {
    if (!c.port[port][0]) continue;
    o.open(nullptr, '{');
    o.number("port", port);
    o.text("interface", c.port[port]);
    qvlink::Link link;
    bool exists = qvlink::get(c.port[port], false, &link) == 0;
    o.flag("exists", exists);
    if (exists) {
      // As fapi_port_getLinkState tells the link.
      bool up =
          (link.flags & IFF_UP) && (!link.has_carrier || link.carrier) &&
          (link.has_operstate ? link.operstate == IF_OPER_UP || link.operstate == IF_OPER_UNKNOWN
                              : (link.flags & IFF_RUNNING) != 0);
      o.flag("admin_up", (link.flags & IFF_UP) != 0);
      o.flag("link_up", up);
    }
    o.close('{');
  }
  o.close('[');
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
  o.text("trigger", current);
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

// The acceleration's table "inet quorvel" and the names in its sets, asked
// of nf_tables over netlink (nothing is run).
constexpr uint16_t nft_type(int msg) { return (NFNL_SUBSYS_NFTABLES << 8) | msg; }

void put_nfgen(qvnl::Msg &m) {
  auto *g = static_cast<nfgenmsg *>(m.put_header(sizeof(nfgenmsg)));
  if (g) g->nfgen_family = NFPROTO_INET;
}

// The attributes of a nest one by one: `each(attribute)`.
template <typename F>
void each_nested(const nlattr *nest, F each) {
  if (!nest) return;
  const unsigned char *p = static_cast<const unsigned char *>(qvnl::payload(nest));
  size_t left = qvnl::payload_len(nest);
  while (left >= NLA_HDRLEN) {
    auto *a = reinterpret_cast<const nlattr *>(p);
    if (a->nla_len < NLA_HDRLEN || a->nla_len > left) break;
    each(a);
    size_t step = NLA_ALIGN(a->nla_len);
    if (step >= left) break;
    p += step;
    left -= step;
  }
}

struct Names {
  const Out *out;
};

int set_elements(const nlmsghdr *msg, void *ctx) {
  const Out &o = *static_cast<Names *>(ctx)->out;
  const nlattr *tb[NFTA_SET_ELEM_LIST_MAX + 1];
  if (!qvnl::parse_msg(msg, sizeof(nfgenmsg), tb, NFTA_SET_ELEM_LIST_MAX)) return 0;
  each_nested(tb[NFTA_SET_ELEM_LIST_ELEMENTS], [&](const nlattr *elem) {
    const nlattr *e[NFTA_SET_ELEM_MAX + 1], *key[NFTA_DATA_MAX + 1];
    if (!qvnl::parse_nested(elem, e, NFTA_SET_ELEM_MAX) ||
        !qvnl::parse_nested(e[NFTA_SET_ELEM_KEY], key, NFTA_DATA_MAX) || !key[NFTA_DATA_VALUE])
      return;
    // An interface name, NUL-padded (type ifname).
    const char *name = static_cast<const char *>(qvnl::payload(key[NFTA_DATA_VALUE]));
    char text[IFNAMSIZ];
    size_t n = strnlen(name, qvnl::payload_len(key[NFTA_DATA_VALUE]));
    if (n >= sizeof text) n = sizeof text - 1;
    memcpy(text, name, n);
    text[n] = '\0';
    o.text(nullptr, text);
  });
  return 0;
}

// Which sides the forward chain's rules hand to the flowtable: a rule
// whose lookup reads the set of a side.
int forward_rule(const nlmsghdr *msg, void *ctx) {
  bool *enabled = static_cast<bool *>(ctx);
  const nlattr *tb[NFTA_RULE_MAX + 1];
  if (!qvnl::parse_msg(msg, sizeof(nfgenmsg), tb, NFTA_RULE_MAX)) return 0;
  each_nested(tb[NFTA_RULE_EXPRESSIONS], [&](const nlattr *expr) {
    const nlattr *e[NFTA_EXPR_MAX + 1], *lookup[NFTA_LOOKUP_MAX + 1];
    if (!qvnl::parse_nested(expr, e, NFTA_EXPR_MAX) || !e[NFTA_EXPR_NAME] ||
        strncmp(static_cast<const char *>(qvnl::payload(e[NFTA_EXPR_NAME])), "lookup",
                qvnl::payload_len(e[NFTA_EXPR_NAME])) != 0 ||
        !qvnl::parse_nested(e[NFTA_EXPR_DATA], lookup, NFTA_LOOKUP_MAX) || !lookup[NFTA_LOOKUP_SET])
      return;
    const char *set = static_cast<const char *>(qvnl::payload(lookup[NFTA_LOOKUP_SET]));
    size_t n = qvnl::payload_len(lookup[NFTA_LOOKUP_SET]);
    if (n >= 4 && !memcmp(set, "lan", 4)) enabled[0] = true;
    if (n >= 4 && !memcmp(set, "wan", 4)) enabled[1] = true;
  });
  return 0;
}

void acceleration(const Out &o) {
  o.open("acceleration", '{');
  // A netfilter socket would make the kernel load nf_tables: without the
  // module there is no table, and nothing is asked.
  qvnl::Socket s;
  bool table = access("/sys/module/nf_tables", F_OK) == 0 && s.open(NETLINK_NETFILTER) == 0;
  if (table) {
    qvnl::Msg m(nft_type(NFT_MSG_GETTABLE), 0);
    put_nfgen(m);
    m.put_str(NFTA_TABLE_NAME, "quorvel");
    table = s.request(m) == 0;
  }
  bool enabled[2] = {false, false};
  if (table) {
    qvnl::Msg m(nft_type(NFT_MSG_GETRULE), 0);
    put_nfgen(m);
    m.put_str(NFTA_RULE_TABLE, "quorvel");
    m.put_str(NFTA_RULE_CHAIN, "forward");
    s.dump(m, forward_rule, enabled);
  }
  o.flag("table", table);
  o.flag("started", table);
  o.flag("lan_enabled", enabled[0]);
  o.flag("wan_enabled", enabled[1]);
  static const char kSides[][4] = {"lan", "wan"};
  for (const char *side : kSides) {
    o.open(side, '[');
    if (table) {
      qvnl::Msg m(nft_type(NFT_MSG_GETSETELEM), 0);
      put_nfgen(m);
      m.put_str(NFTA_SET_ELEM_LIST_TABLE, "quorvel");
      m.put_str(NFTA_SET_ELEM_LIST_SET, side);
      Names n = {&o};
      s.dump(m, set_elements, &n);
    }
    o.close('[');
  }
  o.close('{');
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
  o.text("config", path);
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
  ports(o, c);
  leds(o, c);
  reactions(o, c);
  events(o, c);
  acceleration(o);
  modules(o, c);
  return r != 0 ? r : p.count ? -EINVAL : 0;
}
