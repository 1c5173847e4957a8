#include "common/prom.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/json.h"
#include "common/out.h"
#include "common/text.h"

namespace qv::prom {

namespace {

// The metric families, in the order they are printed, one entry after the
// other in one text: the family's group (p: a switch port, c: a processor,
// s: the system settings, i: an interface, -: the command), its type (c: a
// counter, g: a gauge, m: a gauge of the platform's megabits per second,
// shown in bits per second), the key of the value, the name after
// "quorvel_" and the group's word (empty: the key's own) and the help text.
// The first family is the commands' outcome. Names follow Prometheus's
// conventions: base units, "_total" on counters.
#define QV_METRIC(kind, key, name, help) kind key "\0" name "\0" help "\0"
constexpr char kMetrics[] = QV_METRIC(
    "-g", "", "command_result",
    "Outcome of each command: 0 succeeded, 1 failed.") QV_METRIC("pg", "link_state", "",
                                                                 "Link state of the port, as the "
                                                                 "platform numbers it.")
    QV_METRIC("pg", "port_status", "status", "Status of the port, as the platform numbers it.")
        QV_METRIC("pm", "bit_rate", "bit_rate_bits_per_second", "Bit rate of the port.") QV_METRIC(
            "pg", "duplex_mode", "", "Duplex mode of the port, as the platform numbers it.")
            QV_METRIC("ig", "port_id", "", "Switch port of the interface.") QV_METRIC(
                "pc", "drop_events", "",
                "Events in which the port dropped packets.") QV_METRIC("pc", "rx_bytes", "",
                                                                       "Bytes the port received.")
                QV_METRIC("pc", "tx_bytes", "", "Bytes the port transmitted.") QV_METRIC(
                    "pc", "rx_packets", "",
                    "Packets the port received.") QV_METRIC("pc", "broadcast_packets", "",
                                                            "Broadcast packets of the port.")
                    QV_METRIC("pc", "multicast_packets", "",
                              "Multicast packets of the port.") QV_METRIC("pc",
                                                                          "crc_errored_packets", "",
                                                                          "Packets of the port "
                                                                          "with a CRC error.")
                        QV_METRIC("pc", "undersize_packets", "",
                                  "Undersize packets of the port.") QV_METRIC("pc",
                                                                              "oversize_packets",
                                                                              "",
                                                                              "Oversize packets of "
                                                                              "the port.")
                            QV_METRIC(
                                "pc", "packets64_bytes", "packets_size_64",
                                "Packets of 64 bytes.") QV_METRIC("pc", "packets65to127_bytes",
                                                                  "packets_size_65_to_127",
                                                                  "Packets of 65 to 127 bytes.")
                                QV_METRIC("pc", "packets128to255_bytes", "packets_size_128_to_255",
                                          "Packets of 128 to 255 bytes.")
                                    QV_METRIC("pc", "packets256to511_bytes",
                                              "packets_size_256_to_511",
                                              "Packets of 256 to 511 bytes.")
                                        QV_METRIC("pc", "packets512to1023_bytes",
                                                  "packets_size_512_to_1023",
                                                  "Packets of 512 to 1023 bytes.")
                                            QV_METRIC("pc", "packets1024to1518_bytes",
                                                      "packets_size_1024_to_1518",
                                                      "Packets of 1024 to 1518 bytes.")
                                                QV_METRIC("cc", "instructions", "",
                                                          "Instructions the processor ran.")
                                                    QV_METRIC(
                                                        "cc", "icache_miss_stall_cycles", "",
                                                        "Cycles stalled on instruction cache "
                                                        "misses.") QV_METRIC("cc",
                                                                             "dcache_miss_stall_"
                                                                             "cycles",
                                                                             "",
                                                                             "Cycles stalled on "
                                                                             "data cache misses.")
                                                        QV_METRIC(
                                                            "cc", "itlb_miss_cycles", "",
                                                            "Cycles spent on instruction TLB "
                                                            "misses.") QV_METRIC("cc",
                                                                                 "dtlb_miss_cycles",
                                                                                 "",
                                                                                 "Cycles spent on "
                                                                                 "data TLB misses.")
                                                            QV_METRIC(
                                                                "cc",
                                                                "cpu_cycles",
                                                                "cycles", "Cycles of the processor.")
                                                                QV_METRIC(
                                                                    "sg",
                                                                    "pri_wan", "primary_wan_mode",
                                                                    "Primary WAN mode.")
                                                                    QV_METRIC(
                                                                        "sg",
                                                                        "sec_wan",
                                                                        "secondary_wan_mode",
                                                                        "Secondary WAN mode.")
                                                                        QV_METRIC("sg",
                                                                                  "sec_active",
                                                                                  "secondary_wan_"
                                                                                  "active",
                                                                                  "Whether the "
                                                                                  "secondary WAN "
                                                                                  "is active.")
                                                                            QV_METRIC(
                                                                                "sg",
                                                                                "qos_enabled", "",
                                                                                "Whether QoS is "
                                                                                "enabled.")
                                                                                QV_METRIC(
                                                                                    "sg",
                                                                                    "ipv6_enabled",
                                                                                    "",
                                                                                    "Whether IPv6 "
                                                                                    "is enabled.")
                                                                                    QV_METRIC(
                                                                                        "sg",
                                                                                        "wanlte_"
                                                                                        "enabled",
                                                                                        "wan_lte_"
                                                                                        "enabled",
                                                                                        "Whether "
                                                                                        "LTE WAN "
                                                                                        "is "
                                                                                        "enabled.")
                                                                                        QV_METRIC(
                                                                                            "sg",
                                                                                            "wanph"
                                                                                            "y",
                                                                                            "wan_"
                                                                                            "phy",
                                                                                            "WAN "
                                                                                            "PHY "
                                                                                            "settin"
                                                                                            "g.");
#undef QV_METRIC

// One family's entry in kMetrics.
struct Family {
  const char *kind, *key, *name, *help;

  explicit Family(const char *at) : kind(at), key(at + 2) {
    name = key + strlen(key) + 1;
    help = name + strlen(name) + 1;
    if (*name == '\0') name = key;
  }
  const char *next() const { return help + strlen(help) + 1; }
};

// A sample: its family (its place in kMetrics), its value and its labels'
// text, which follows the record, which is padded to a multiple of 8.
struct Sample {
  uint64_t value;
  uint16_t labels;  // bytes of label text
  uint8_t family;
  bool is_signed;
};

// The labels of one command's samples: `,name="value"` each.
constexpr size_t kLabelsMax = 1024;

struct State {
  bool active;
  bool open;  // a command's object
  bool after_result;
  bool failed;
  int depth;
  size_t own_from;  // where the command's own labels (not its name) begin
  size_t labels_len;
  char labels[kLabelsMax];
  char *pool;  // the samples
  size_t used, room;
};
State s;

size_t record_size(size_t labels) { return (sizeof(Sample) + labels + 7) & ~size_t{7}; }

// Appends `n` bytes unless they do not fit; false then.
bool put(const char *text, size_t n) {
  if (s.labels_len + n > kLabelsMax) return false;
  memcpy(s.labels + s.labels_len, text, n);
  s.labels_len += n;
  return true;
}

// `,name="value"`, the value's backslashes, quotes and line breaks escaped
// and bytes that are no UTF-8 replaced by U+FFFD. A value that does not fit
// is cut after the last character that does.
void label(const char *name, const char *value) {
  if (s.labels_len + strlen(name) + 4 > kLabelsMax) return;
  put(",", 1);
  put(name, strlen(name));
  put("=\"", 2);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(value);
  for (size_t left = strlen(value); left > 0;) {
    unsigned c = *p;
    unsigned n = c < 0x80 ? 1 : json::utf8_length(p, left);
    const char *piece = reinterpret_cast<const char *>(p);
    size_t len = n;
    if (c == '\\' || c == '"' || c == '\n') {
      piece = c == '\\' ? "\\\\" : c == '"' ? "\\\"" : "\\n";
      len = 2;
    } else if (n == 0) {
      piece = "\xef\xbf\xbd";
      len = 3;
      n = 1;
    }
    if (s.labels_len + len + 1 > kLabelsMax) break;  // the closing quote stays
    put(piece, len);
    p += n;
    left -= n;
  }
  put("\"", 1);
}

// Adds a sample, or updates the one of the same family and labels that an
// earlier command of the run gave: the last value counts, and an outcome
// keeps a failure.
void add(unsigned family, uint64_t value, bool is_signed, const char *labels, size_t n) {
  for (size_t at = 0; at < s.used;
       at += record_size(reinterpret_cast<Sample *>(s.pool + at)->labels)) {
    Sample *old = reinterpret_cast<Sample *>(s.pool + at);
    if (old->family != family || old->labels != n || memcmp(old + 1, labels, n) != 0) continue;
    if (family != 0 || value > old->value) old->value = value;
    return;
  }
  size_t size = record_size(n);
  if (s.used + size > s.room) {
    size_t room = s.room * 2 + 4096;
    char *pool = static_cast<char *>(realloc(s.pool, room));
    if (!pool) {
      out::lost(ENOMEM);
      return;
    }
    s.pool = pool;
    s.room = room;
  }
  Sample *sample = reinterpret_cast<Sample *>(s.pool + s.used);
  *sample = {value, static_cast<uint16_t>(n), static_cast<uint8_t>(family), is_signed};
  memcpy(sample + 1, labels, n);
  s.used += size;
}

// The family whose key is `key`, 0 when none.
unsigned family_of(const char *key) {
  unsigned i = 0;
  for (const char *at = kMetrics; *at != '\0'; at = Family(at).next(), i++)
    if (i > 0 && equals(Family(at).key, key)) return i;
  return 0;
}

bool label_key(const char *key) {
  return equals(key, "port") || equals(key, "processor") || equals(key, "led_type") ||
         equals(key, "interface");
}

}  // namespace

void start() {
  s.active = true;
  s.used = 0;
}

void finish() {
  if (!s.active) return;
  end(s.failed);
  s.active = false;
  unsigned i = 0;
  for (const char *at = kMetrics; *at != '\0'; at = Family(at).next(), i++) {
    Family f(at);
    static constexpr char kGroups[] = "-pcsi";
    static constexpr char kPrefixes[][11] = {"", "port_", "processor_", "sys_", "interface_"};
    const char *prefix = kPrefixes[strchr(kGroups, f.kind[0]) - kGroups];
    const char *total = f.kind[1] == 'c' ? "_total" : "";
    bool headed = false;
    for (size_t at = 0; at < s.used;) {
      const Sample *sample = reinterpret_cast<const Sample *>(s.pool + at);
      at += record_size(sample->labels);
      if (sample->family != i) continue;
      if (!headed)
        out::raw("# HELP quorvel_%s%s%s %s\n# TYPE quorvel_%s%s%s %s\n", prefix, f.name, total,
                 f.help, prefix, f.name, total, *total ? "counter" : "gauge");
      headed = true;
      out::raw("quorvel_%s%s%s", prefix, f.name, total);
      if (sample->labels > 0)
        out::raw("{%.*s}", static_cast<int>(sample->labels),
                 reinterpret_cast<const char *>(sample + 1));
      if (!sample->is_signed)
        out::raw(" %llu\n", static_cast<unsigned long long>(sample->value));
      else
        out::raw(" %lld\n",
                 static_cast<long long>(sample->value) * (f.kind[1] == 'm' ? 1000000 : 1));
    }
  }
  s.used = 0;
}

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end(s.failed);
  s.open = true;
  s.after_result = s.failed = false;
  s.depth = 0;
  s.labels_len = 0;
  if (subcommand) label("subcommand", subcommand);
  if (command) label("command", command);
  s.own_from = s.labels_len;
}

void end(bool failed) {
  if (!s.open) return;
  s.open = false;
  size_t n = s.labels_len;
  add(0, failed || s.failed, false, s.labels + (n > 0), n - (n > 0));
}

void result() { s.after_result = true; }

void number(const char *key, uint64_t value, bool is_signed) {
  if (!s.open || s.depth != 0) return;
  if (label_key(key)) {
    char text[12];
    snprintf(text, sizeof text, "%d", static_cast<int>(value));
    label(equals(key, "led_type") ? "led" : key, text);
    return;
  }
  unsigned family = s.after_result ? family_of(key) : 0;
  if (family == 0) return;
  size_t own = s.labels_len - s.own_from;
  add(family, value, is_signed, s.labels + s.own_from + (own > 0), own - (own > 0));
}

void text(const char *key, const char *value) {
  if (!s.open || s.depth != 0) return;
  if (equals(key, "error")) s.failed = true;
  if (label_key(key)) label(key, value);
}

void nest(int step) { s.depth += step; }

}  // namespace qv::prom
