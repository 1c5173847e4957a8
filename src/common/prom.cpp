#include "common/prom.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "common/backend.h"
#include "common/json.h"
#include "common/out.h"
#include "common/text.h"

namespace qv::prom {

namespace {

// The keys that label a command's samples, each followed by its label's
// name (empty: the key's own). The first of them that a command gives is
// its group, the middle word of its families' names.
constexpr char kLabels[] =
    "port\0\0"
    "processor\0\0"
    "interface\0\0"
    "led_type\0led\0";

// The families, in the order they are printed. A row is five texts: the
// group, the JSON key whose number feeds it, how the number is shown (a
// letter and what it needs, below), the family's name and its HELP. Rows
// of one key show the same samples in several ways; rows of one name are
// one family (their samples told apart by the text the kind adds).
//   c       a counter: the number as it is
//   g       a gauge: the number as it is
//   s       a speed: the platform's Mbit/s in bytes per second, none at 0
//   u       up: 1 for the platform's 0 (up), 0 for its 1, none otherwise
//   m<bit>  a gauge, only when the command's event mask has the bit
//   e<set><label>  1, labelled by the number's name in <set>
//   S<label>       a counter with a fixed label
//   i       1, labelled by the port number and the command's interface
//   o       a command's outcome: 1 succeeded, 0 failed
// A number without a name in its set is labelled by its digits.
// clang-format off
#define QV_ROW(group, key, kind, name, help) \
  group "\0" key "\0" kind "\0quorvel_" name "\0" help "\0"
#define QV_SIZE(key, range)                                                        \
  QV_ROW("port", key, "Ssize=\"" range "\"", "port_packets_by_size_total",         \
         "Packets the port counted by frame size in bytes, the size label giving " \
         "the range (eth -J); 32-bit counters that wrap at 2^32.")
#define QV_EVENT(key, bit, name, what)                                              \
  QV_ROW("processor", key, "m" bit, "processor_" name,                              \
         what " counted by the processor over the platform's last counting window " \
         "(on the Linux backend the window of linux.conf, 100 ms by default): a "   \
         "new window at each read, a gauge (cpu -G).")
#define QV_FLAG(key, name, what) \
  QV_ROW("sys", key, "g", "sys_" name, what ": 1 enabled, 0 disabled (eth -I).")
#define QV_WAN(which)                                                          \
  which " WAN mode as the platform numbers it: 0 NONE, 1 ETH, 2 DSLxTM, 3 "    \
  "DSLPTM, 4 DSLATM, 5 CELL (eth -I)."
#define QV_32 "; a 32-bit counter that wraps at 2^32."
constexpr char kFamilies[] =
    QV_ROW("command", "result", "o", "command_success",
           "1 when the command succeeded, 0 when it failed (a usage or parameter error, a "
           "platform failure, a batch line refused), by the JSON mode's subcommand and "
           "command.")
    QV_ROW("port", "link_state", "u", "port_up",
           "1 when the port's link is up, 0 when it is down (eth -E).")
    QV_ROW("port", "link_state", "g", "port_link_state",
           "Link state as the platform numbers it: 0 up, 1 down, other numbers not "
           "interpreted (eth -E; quorvel_port_up is 1 for up).")
    QV_ROW("port", "port_status", "eEstatus", "port_status_info",
           "Always 1: the port's status as the status label, enabled (1) or disabled (0), "
           "else the platform's number (eth -X).")
    QV_ROW("port", "port_status", "g", "port_status",
           "Port status as the platform numbers it: 1 enabled, 0 disabled (eth -X).")
    QV_ROW("port", "bit_rate", "s", "port_speed_bytes",
           "Link speed in bytes per second, the platform's Mbit/s times 125000 (eth -Y); "
           "none while the port reports no speed.")
    QV_ROW("port", "duplex_mode", "eDduplex", "port_duplex",
           "Always 1: the port's duplex mode as the duplex label, full (0) or half (1), else "
           "the platform's number (eth -Z).")
    QV_ROW("port", "duplex_mode", "g", "port_duplex_mode",
           "Duplex mode as the platform numbers it: 0 full, 1 half (eth -Z).")
    QV_ROW("port", "rx_bytes", "c", "port_rx_bytes_total",
           "Bytes the port received (eth -J); a 64-bit counter.")
    QV_ROW("port", "tx_bytes", "c", "port_tx_bytes_total",
           "Bytes the port sent (eth -J); a 64-bit counter.")
    QV_ROW("port", "rx_packets", "c", "port_rx_packets_total",
           "Packets the port received (eth -J); a 64-bit counter.")
    QV_ROW("port", "drop_events", "c", "port_drop_events_total",
           "Packets the port dropped for want of resources (eth -J)" QV_32)
    QV_ROW("port", "broadcast_packets", "c", "port_broadcast_packets_total",
           "Broadcast packets the port counted (eth -J)" QV_32)
    QV_ROW("port", "multicast_packets", "c", "port_multicast_packets_total",
           "Multicast packets the port counted (eth -J)" QV_32)
    QV_ROW("port", "crc_errored_packets", "c", "port_crc_errored_packets_total",
           "Packets the port counted with a bad frame check sequence (eth -J)" QV_32)
    QV_ROW("port", "undersize_packets", "c", "port_undersize_packets_total",
           "Packets the port counted shorter than 64 bytes (eth -J)" QV_32)
    QV_ROW("port", "oversize_packets", "c", "port_oversize_packets_total",
           "Packets the port counted longer than 1518 bytes (eth -J)" QV_32)
    QV_SIZE("packets64_bytes", "64")
    QV_SIZE("packets65to127_bytes", "65-127")
    QV_SIZE("packets128to255_bytes", "128-255")
    QV_SIZE("packets256to511_bytes", "256-511")
    QV_SIZE("packets512to1023_bytes", "512-1023")
    QV_SIZE("packets1024to1518_bytes", "1024-1518")
    QV_ROW("interface", "port_id", "i", "port_info",
           "Always 1: the switch port (port) that the network interface (device, as "
           "node_exporter names it) belongs to (eth -B).")
    QV_ROW("interface", "port_id", "g", "interface_port_id",
           "Switch port number the platform gives for the interface (eth -B).")
    QV_EVENT("instructions", "0", "instructions", "Instructions")
    QV_EVENT("icache_miss_stall_cycles", "1", "icache_miss_stall_cycles",
             "Cycles stalled on instruction cache misses")
    QV_EVENT("dcache_miss_stall_cycles", "2", "dcache_miss_stall_cycles",
             "Cycles stalled on data cache misses")
    QV_EVENT("itlb_miss_cycles", "3", "itlb_miss_cycles", "Cycles spent on instruction TLB misses")
    QV_EVENT("dtlb_miss_cycles", "4", "dtlb_miss_cycles", "Cycles spent on data TLB misses")
    QV_EVENT("cpu_cycles", "5", "cycles", "Cycles")
    QV_ROW("sys", "pri_wan", "eWwan=\"primary\",mode", "sys_wan_mode",
           "Always 1: the WAN mode of the wan label (primary, secondary) as the mode label, "
           "NONE (0), ETH (1), DSLxTM (2), DSLPTM (3), DSLATM (4) or CELL (5), else the "
           "platform's number (eth -I).")
    QV_ROW("sys", "sec_wan", "eWwan=\"secondary\",mode", "sys_wan_mode", "")
    QV_ROW("sys", "pri_wan", "g", "sys_primary_wan_mode", QV_WAN("Primary"))
    QV_ROW("sys", "sec_wan", "g", "sys_secondary_wan_mode", QV_WAN("Secondary"))
    QV_ROW("sys", "sec_active", "g", "sys_secondary_wan_active",
           "The secondary WAN's flag: 1 active, 0 not (eth -I).")
    QV_FLAG("qos_enabled", "qos_enabled", "QoS")
    QV_FLAG("ipv6_enabled", "ipv6_enabled", "IPv6")
    QV_FLAG("wanlte_enabled", "wanlte_enabled", "The LTE WAN")
    QV_ROW("sys", "wanphy", "eEstate", "sys_wanphy_info",
           "Always 1: the WAN PHY setting as the state label, enabled (1) or disabled (0), "
           "else the platform's number (eth -I).")
    QV_FLAG("wanphy", "wanphy", "The WAN PHY")
    QV_ROW("led", "led_type", "eLname", "led_info",
           "Always 1: the LED a command set, led its type's number and name its name, "
           "BROADBANDLED (0), BROADBANDLED1, VOIP0LED, VOIP1LED, LTELED, INTERNETLED, "
           "WIFI2GLED, WIFI5GLED, DECTLED or WPSLED (9), else the number (led -L).");
#undef QV_ROW
#undef QV_SIZE
#undef QV_EVENT
#undef QV_FLAG
#undef QV_WAN
#undef QV_32
// clang-format on

// The names of the numbers of a set (e<set>), from 0 on.
constexpr char kSets[] =
    "D"
    "full\0half\0\0"
    "E"
    "disabled\0enabled\0\0"
    "W"
    "NONE\0ETH\0DSLxTM\0DSLPTM\0DSLATM\0CELL\0\0"
    "L"
    "BROADBANDLED\0BROADBANDLED1\0VOIP0LED\0VOIP1LED\0LTELED\0INTERNETLED\0WIFI2GLED\0"
    "WIFI5GLED\0DECTLED\0WPSLED\0\0";

constexpr unsigned kRowsMax = 64;

// The bounds: a command's labels take at most kLabelsMax bytes of text, and
// the run keeps at most kSamplesMax samples, whose labels take kTextMax
// bytes in all. What passes one is left out and counted.
constexpr unsigned kLabelsMax = 512;
constexpr unsigned kSamplesMax = 2048;
constexpr unsigned kTextMax = 60 * 1024;  // with kLabelsMax, within 16 bits

// A sample of a family's row `row` (the first row of its key); its labels
// are text[from, to), `,name="value"` each.
struct Sample {
  uint64_t value;
  uint16_t from, to;
  uint8_t row;
  bool is_signed;
};

struct Row {
  const char *group, *key, *kind, *name, *help;
};

struct State {
  bool active;
  bool open;  // a command's object
  bool after_result;
  bool kept;      // a new sample of the command holds its labels
  bool too_long;  // the command's labels passed kLabelsMax
  bool failed;    // a command of the run failed
  int depth;
  const char *group;
  const char *asked_key, *asked;  // a parameter the command refused, as given
  const char *interface;          // the command's interface, as given
  uint32_t mask;                  // the command's event mask
  unsigned from;                  // where the command's labels begin in `text`
  unsigned own;                   // where its own labels (after its name) begin
  unsigned end;                   // where its labels end
  unsigned used;                  // bytes of `text` used
  unsigned count;
  unsigned rows;
  unsigned dropped[3];  // left out past kSamplesMax, kTextMax, kLabelsMax
  char number[12];      // a label's number as text
  char line[kLabelsMax + 96];
  Row row[kRowsMax];
  Sample samples[kSamplesMax];
  char text[kTextMax + kLabelsMax];
};
State s;

const char *next(const char *p) { return p + strlen(p) + 1; }

// The label's name that a key gives (null: none).
const char *label_of(const char *key) {
  for (const char *p = kLabels; *p != '\0'; p = next(next(p))) {
    if (!equals(p, key)) continue;
    const char *name = next(p);
    return *name != '\0' ? name : p;
  }
  return nullptr;
}

// The first row of `key` in `group` (of kind `kind`, or of any kind but
// 'i', whose samples have labels of their own), else kRowsMax.
unsigned row_of(const char *group, const char *key, char kind = 0) {
  for (unsigned i = 0; i < s.rows; i++)
    if (equals(s.row[i].group, group) && equals(s.row[i].key, key) &&
        (kind ? s.row[i].kind[0] == kind : s.row[i].kind[0] != 'i'))
      return i;
  return kRowsMax;
}

char *append(char *to, const char *text) {
  while (*text != '\0') *to++ = *text++;
  return to;
}

// The decimal text of a signed 32-bit number, in s.number.
const char *decimal(int32_t v) {
  uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  char *p = s.number + sizeof s.number - 1;
  *p = '\0';
  do *--p = static_cast<char>('0' + u % 10);
  while ((u /= 10) != 0);
  if (v < 0) *--p = '-';
  return p;
}

// `,name="value"`, the value's backslashes, quotes and line breaks escaped
// and bytes that are no UTF-8 replaced by U+FFFD. Labels that would pass
// the command's bound are not written: the command's samples are left out.
void label(const char *name, const char *value) {
  char *const limit = s.text + s.from + kLabelsMax;
  char *o = s.text + s.used;
  if (s.too_long || o + strlen(name) + 4 > limit) {
    s.too_long = true;
    return;
  }
  *o++ = ',';
  o = append(o, name);
  *o++ = '=';
  *o++ = '"';
  const unsigned char *p = reinterpret_cast<const unsigned char *>(value);
  // Room for a character's longest text (4 bytes) and the closing quote.
  for (size_t left = strlen(value), n; left > 0; p += n, left -= n) {
    if (o + 5 > limit) {
      s.too_long = true;
      return;
    }
    unsigned c = *p;
    n = c < 0x80 ? 1 : json::utf8_length(p, left);
    if (c == '\\' || c == '"' || c == '\n') {
      *o++ = '\\';
      *o++ = c == '\n' ? 'n' : c;
    } else if (n == 0) {
      o = append(o, "\xef\xbf\xbd");
      n = 1;
    } else {
      for (unsigned i = 0; i < n; i++) *o++ = p[i];
    }
  }
  *o++ = '"';
  s.used = o - s.text;
}

// Adds a sample of row `row` with the labels text[from, to), or updates the
// one of the same row and labels that an earlier command gave: the last
// value counts, and an outcome keeps a failure.
void add(unsigned row, uint64_t value, bool is_signed, unsigned from, unsigned to) {
  if (s.too_long) {
    s.dropped[2]++;
    return;
  }
  unsigned n = to - from;
  Sample *e = s.samples + s.count;
  for (Sample *old = s.samples; old < e; old++) {
    if (old->row != row || static_cast<unsigned>(old->to - old->from) != n ||
        memcmp(s.text + old->from, s.text + from, n) != 0)
      continue;
    old->value = s.row[row].kind[0] == 'o' ? old->value | value : value;
    return;
  }
  // A new sample's labels lie in the first kTextMax bytes.
  if (s.count == kSamplesMax || s.used > kTextMax) {
    s.dropped[s.count == kSamplesMax ? 0 : 1]++;
    return;
  }
  *e = {value, static_cast<uint16_t>(from), static_cast<uint16_t>(to), static_cast<uint8_t>(row),
        is_signed};
  s.count++;
  s.kept = true;
}

// The name of number `v` in set `set`, else its digits.
const char *name_in(char set, int32_t v) {
  const char *p = kSets;
  while (*p != set) {
    while (*p != '\0') p = next(p);
    p++;
  }
  p++;
  for (int32_t i = 0; *p != '\0'; i++, p = next(p))
    if (i == v) return p;
  return decimal(v);
}

// A sample of row `r` as its family shows it: its labels and the kind's
// own in s.line (with a comma before each), its value in `value`. False
// when the row shows nothing of it.
bool shown(const Row &r, const Sample &p, unsigned long long &value) {
  const int32_t v = static_cast<int32_t>(p.value);
  char *o = s.line;
  memcpy(o, s.text + p.from, p.to - p.from);
  o += p.to - p.from;
  value = 1;
  switch (r.kind[0]) {
    case 'o':
      value = p.value == 0;
      break;
    case 's':
      if (v <= 0) return false;
      value = static_cast<unsigned long long>(v) * 125000;
      break;
    case 'u':
      if (v != 0 && v != 1) return false;
      value = v == 0;
      break;
    case 'e':
      o = append(append(append(append(o, ","), r.kind + 2), "=\""), name_in(r.kind[1], v));
      o = append(o, "\"");
      break;
    case 'S':
      o = append(append(o, ","), r.kind + 1);
      value = p.value;
      break;
    case 'i':
      break;
    default:
      value =
          p.is_signed ? static_cast<unsigned long long>(static_cast<int64_t>(p.value)) : p.value;
  }
  *o = '\0';
  return true;
}

void print_family(unsigned first) {
  const Row &f = s.row[first];
  const char *type = f.kind[0] == 'c' || f.kind[0] == 'S' ? "counter" : "gauge";
  bool headed = false;
  for (unsigned r = first; r < s.rows; r++) {
    if (!equals(s.row[r].name, f.name)) continue;
    const unsigned source = s.row[r].kind[0] == 'i' ? r : row_of(s.row[r].group, s.row[r].key);
    for (const Sample *p = s.samples; p < s.samples + s.count; p++) {
      unsigned long long value;
      if (p->row != source || !shown(s.row[r], *p, value)) continue;
      if (!headed) out::raw("# HELP %s %s\n# TYPE %s %s\n", f.name, f.help, f.name, type);
      headed = true;
      const bool labelled = s.line[0] != '\0';
      const bool negative =
          s.row[r].kind[0] == 'g' && p->is_signed && static_cast<int64_t>(value) < 0;
      out::raw(negative ? "%s%s%s%s %lld\n" : "%s%s%s%s %llu\n", f.name, labelled ? "{" : "",
               s.line + labelled, labelled ? "}" : "", value);
    }
  }
}

// The families of the run itself.
void print_run() {
  // The Linux backend names itself; the simulator and the maker's libraries
  // do not.
  const char *backend = qv::backend::name();
  if (!backend || *backend == '\0') backend = "unnamed";
  // The backend's name escaped as any label is.
  s.from = s.used = kTextMax;
  s.too_long = false;
  label("backend", backend);
  out::raw(
      "# HELP quorvel_build_info Always 1: the version of quorvel, and the platform backend "
      "that answered (unnamed when the platform names none).\n"
      "# TYPE quorvel_build_info gauge\n"
      "quorvel_build_info{version=\"" QUORVEL_VERSION "\"%.*s} 1\n",
      static_cast<int>(s.used - s.from), s.text + s.from);
  unsigned dropped = s.dropped[0] + s.dropped[1] + s.dropped[2];
  out::raw(
      "# HELP quorvel_last_run_timestamp_seconds Unix time at which the run that wrote these "
      "metrics ended.\n"
      "# TYPE quorvel_last_run_timestamp_seconds gauge\n"
      "quorvel_last_run_timestamp_seconds %lld\n"
      "# HELP quorvel_last_run_success 1 when every command of the run succeeded and every "
      "sample was kept, else 0.\n"
      "# TYPE quorvel_last_run_success gauge\n"
      "quorvel_last_run_success %d\n"
      "# HELP quorvel_dropped_samples Samples the run left out because it passed a bound: "
      "2048 samples, 60 KiB of label text, 512 bytes of labels for a command.\n"
      "# TYPE quorvel_dropped_samples gauge\n"
      "quorvel_dropped_samples %u\n",
      static_cast<long long>(time(nullptr)), !s.failed && dropped == 0, dropped);
}

}  // namespace

void start() {
  s.active = true;
  s.open = s.failed = false;
  s.used = s.count = 0;
  s.dropped[0] = s.dropped[1] = s.dropped[2] = 0;
  s.rows = 0;
  for (const char *p = kFamilies; *p != '\0' && s.rows < kRowsMax; s.rows++) {
    Row &r = s.row[s.rows];
    r.group = p;
    r.key = p = next(p);
    r.kind = p = next(p);
    r.name = p = next(p);
    r.help = p = next(p);
    p = next(p);
  }
}

void finish() {
  if (!s.active) return;
  end(false);
  s.active = false;
  for (unsigned r = 0; r < s.rows; r++) {
    unsigned first = 0;
    while (!equals(s.row[first].name, s.row[r].name)) first++;
    if (first == r) print_family(r);
  }
  print_run();
  static constexpr const char *kBounds[] = {"more than 2048 samples",
                                            "more than 60 KiB of label text",
                                            "a command's labels over 512 bytes"};
  for (unsigned i = 0; i < 3; i++)
    if (s.dropped[i] > 0)
      dprintf(2, "quorvel: metrics: %u samples left out: %s\n", s.dropped[i], kBounds[i]);
}

bool complete() {
  const bool all = s.dropped[0] + s.dropped[1] + s.dropped[2] == 0;
  s.dropped[0] = s.dropped[1] = s.dropped[2] = 0;
  return all;
}

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end(false);
  s.open = true;
  s.after_result = s.kept = s.too_long = false;
  s.depth = 0;
  s.group = "sys";
  s.asked = s.interface = nullptr;
  s.mask = ~0u;
  // No sample holds labels past kTextMax.
  s.from = s.used = s.used < kTextMax ? s.used : kTextMax;
  if (subcommand) label("subcommand", subcommand);
  if (command) label("command", command);
  s.own = s.end = s.used;
}

void end(bool failed) {
  if (!s.open) return;
  s.open = false;
  // A command that refused its parameter before reporting it is labelled
  // by the word it was given, so that it keeps a series of its own.
  if (s.asked && s.end == s.own) {
    s.group = s.asked_key;
    label(s.asked_key, s.asked);
    s.end = s.used;
  }
  s.failed |= failed;
  add(row_of("command", "result"), failed, true, s.from, s.end);
  // Labels that only updated earlier samples are not kept.
  if (!s.kept) s.used = s.from;
}

void result() { s.after_result = true; }

void asked(const char *key, const char *word) {
  if (!s.open) return;
  s.asked_key = key;
  s.asked = word;
}

void number(const char *key, uint64_t value, bool is_signed) {
  if (!s.open || s.depth != 0) return;
  if (label_of(key)) {
    const int32_t v = static_cast<int32_t>(value);
    text(key, decimal(v));
    // The LED's type is shown by name too.
    if (equals(key, "led_type")) add(row_of("led", key), value, true, s.own, s.end);
    return;
  }
  if (equals(key, "event_mask")) s.mask = static_cast<uint32_t>(value);
  if (!s.after_result) return;
  const unsigned row = row_of(s.group, key);
  if (row == kRowsMax) return;
  const char *kind = s.row[row].kind;
  if (kind[0] == 'm' && (s.mask >> (kind[1] - '0') & 1) == 0) return;
  add(row, value, is_signed, s.own, s.end);
  // The port's information: the port, and the interface as the device.
  if (s.interface && row_of(s.group, key, 'i') != kRowsMax)
    port_info(static_cast<int32_t>(value), s.interface);
}

void port_info(int32_t port, const char *device) {
  if (!s.open) return;
  // The sample's own labels, bounded as a command's are.
  const unsigned from = s.from, at = s.used;
  const bool too_long = s.too_long;
  s.from = at;
  s.too_long = false;
  label("port", decimal(port));
  label("device", device);
  add(row_of("interface", "port_id", 'i'), static_cast<uint32_t>(port), true, at, s.used);
  s.from = from;
  s.too_long = too_long;
}

void text(const char *key, const char *value) {
  if (!s.open || s.depth != 0) return;
  const char *name = label_of(key);
  if (!name) return;
  if (s.used == s.own) s.group = name;
  if (equals(key, "interface")) s.interface = value;
  label(name, value);
  s.end = s.used;
}

void nest(int step) { s.depth += step; }

}  // namespace qv::prom
