#include "common/prom.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/out.h"
#include "common/text.h"

namespace qv::prom {

namespace {

// The names that Prometheus's conventions ask for where a key is not one,
// each key followed by its name: a base unit ("*": the platform's megabits
// per second, shown in bytes per second), a word for a size range. A key
// named "" gives no sample: it tells how the command went, not a value.
constexpr char kNames[] =
    "port_status\0status\0"
    "bit_rate\0*rate_bytes_per_second\0"
    "packets64_bytes\0packets_size_64\0"
    "packets65to127_bytes\0packets_size_65_to_127\0"
    "packets128to255_bytes\0packets_size_128_to_255\0"
    "packets256to511_bytes\0packets_size_256_to_511\0"
    "packets512to1023_bytes\0packets_size_512_to_1023\0"
    "packets1024to1518_bytes\0packets_size_1024_to_1518\0"
    "cpu_cycles\0cycles\0"
    "pri_wan\0primary_wan_mode\0"
    "sec_wan\0secondary_wan_mode\0"
    "sec_active\0secondary_wan_active\0"
    "read_result\0\0"
    "failed_lines\0\0";

// The keys that label a command's samples, by the name of their label; the
// first of a command names the group of its samples' families.
constexpr char kLabels[][10] = {"port", "processor", "interface", "led_type"};

// A metric family: quorvel_<group>_<key>, a counter (_total) when the
// platform reports its values as unsigned 64-bit numbers; its samples are
// chained in the order they came.
struct Family {
  const char *group;
  const char *key;
  bool is_signed;
  uint32_t first, last;  // offsets of samples in the pool
};
constexpr unsigned kFamiliesMax = 128;

// A sample, followed by the text of its labels (padded to a multiple of 8).
struct Sample {
  uint64_t value;
  uint32_t next;    // the family's next sample, 0 for none
  uint16_t labels;  // bytes of label text
};

constexpr size_t kLabelsMax = 512;

// The groups that are no label's: the commands' outcomes, and the system
// settings, whose command has no label.
constexpr char kCommand[] = "command", kSys[] = "sys";

struct State {
  bool active;
  bool open;  // a command's object
  bool after_result;
  bool failed;
  int depth;
  const char *group;
  size_t own_from;  // where the command's own labels (after its name) begin
  size_t labels_len;
  char labels[kLabelsMax];  // `,name="value"` each
  char number[12];          // a label's number as text
};
State s;

// The families in the order they came, and their samples.
Family families[kFamiliesMax];
unsigned family_count;
uint32_t used;
alignas(8) char pool[1 << 16];

Sample *at(uint32_t offset) { return reinterpret_cast<Sample *>(pool + offset); }

// The name that kNames gives `key`, else the key itself.
const char *name_of(const char *key) {
  for (const char *p = kNames; *p != '\0'; p += strlen(p) + 1) {
    const char *name = p + strlen(p) + 1;
    if (equals(p, key)) return name;
    p = name;
  }
  return key;
}

void put(const char *text, size_t n) {
  memcpy(s.labels + s.labels_len, text, n);
  s.labels_len += n;
}

// `,name="value"`, the value's backslashes, quotes and line breaks escaped
// and bytes that are no UTF-8 replaced by U+FFFD; a long value is cut.
void label(const char *name, const char *value) {
  size_t n = strlen(name);
  if (s.labels_len + n + 7 > kLabelsMax) return;
  put(",", 1);
  put(name, n);
  put("=\"", 2);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(value);
  // Room for a character's longest text (4 bytes) and the closing quote.
  for (size_t left = strlen(value); left > 0 && s.labels_len + 5 <= kLabelsMax; p += n, left -= n) {
    unsigned c = *p;
    const char *piece = reinterpret_cast<const char *>(p);
    n = c < 0x80 ? 1 : json::utf8_length(p, left);
    if (c == '\\' || c == '"' || c == '\n') {
      put("\\", 1);
      if (c == '\n') piece = "n";
    } else if (n == 0) {
      put("\xef\xbf", 2);
      piece = "\xbd";
      n = 1;
    }
    put(piece, n);
  }
  put("\"", 1);
}

// Adds a sample of the command, with its own labels or (an outcome) all of
// them, or updates the one of the same family and labels that an earlier
// command gave: the last value counts, and an outcome keeps a failure.
void add(const char *group, const char *key, uint64_t value, bool is_signed, size_t from) {
  const char *labels = s.labels + from + (from < s.labels_len);
  uint16_t n = static_cast<uint16_t>(s.labels_len - (labels - s.labels));
  Family *f = families;
  while (f < families + family_count && (f->group != group || !equals(f->key, key))) f++;
  if (f < families + family_count) {
    for (uint32_t o = f->first;; o = at(o)->next) {
      Sample *old = at(o);
      if (old->labels == n && memcmp(old + 1, labels, n) == 0) {
        old->value = group == kCommand ? old->value | value : value;
        return;
      }
      if (o == f->last) break;
    }
  }
  uint32_t size = (sizeof(Sample) + n + 7) & ~7u;
  if (used + size > sizeof pool || (f == families + kFamiliesMax)) return out::lost(ENOMEM);
  if (f == families + family_count) {
    *f = {group, key, is_signed, used, used};
    family_count++;
  }
  *at(used) = {value, 0, n};
  memcpy(at(used) + 1, labels, n);
  at(f->last)->next = used;
  f->last = used;
  used += size;
}

// The label of `key`, null when the key is none.
const char *label_of(const char *key) {
  for (const char *name : kLabels)
    if (equals(name, key)) return name == kLabels[3] ? "led" : name;
  return nullptr;
}

}  // namespace

void start() {
  s.active = true;
  used = family_count = 0;
}

void finish() {
  if (!s.active) return;
  end(false);
  s.active = false;
  for (const Family *f = families; f < families + family_count; f++) {
    const char *group = f->group;
    const char *name = name_of(f->key);
    const bool mega = *name == '*';
    name += mega;
    const char *total = f->is_signed ? "" : "_total";
    out::raw("# HELP quorvel_%s_%s%s The %s's %s%s.\n# TYPE quorvel_%s_%s%s %s\n", group, name,
             total, group, f->key,
             group == kCommand ? ": 0 succeeded, 1 failed"
             : mega            ? " in bytes per second"
                               : " as the platform reports it",
             group, name, total, *total ? "counter" : "gauge");
    for (uint32_t o = f->first;; o = at(o)->next) {
      const Sample *sample = at(o);
      int n = sample->labels;
      out::raw(*total ? "quorvel_%s_%s%s%s%.*s%s %llu\n" : "quorvel_%s_%s%s%s%.*s%s %lld\n", group,
               name, total, n ? "{" : "", n, reinterpret_cast<const char *>(sample + 1),
               n ? "}" : "", static_cast<unsigned long long>(sample->value * (mega ? 125000 : 1)));
      if (o == f->last) break;
    }
  }
}

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end(false);
  s.open = true;
  s.after_result = s.failed = false;
  s.depth = 0;
  s.group = kSys;
  s.labels_len = 0;
  if (subcommand) label("subcommand", subcommand);
  if (command) label("command", command);
  s.own_from = s.labels_len;
}

void end(bool failed) {
  if (!s.open) return;
  s.open = false;
  add(kCommand, "result", failed || s.failed, true, 0);
}

void result() { s.after_result = true; }

void number(const char *key, uint64_t value, bool is_signed) {
  if (!s.open || s.depth != 0) return;
  if (label_of(key)) {
    snprintf(s.number, sizeof s.number, "%d", static_cast<int>(value));
    return text(key, s.number);
  }
  if (s.after_result && *name_of(key) != '\0') add(s.group, key, value, is_signed, s.own_from);
}

void text(const char *key, const char *value) {
  if (!s.open || s.depth != 0) return;
  if (equals(key, "error")) s.failed = true;
  const char *name = label_of(key);
  if (!name) return;
  if (s.labels_len == s.own_from) s.group = name;
  label(name, value);
}

void nest(int step) { s.depth += step; }

}  // namespace qv::prom
