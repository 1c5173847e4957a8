#include "common/prom.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/out.h"
#include "common/text.h"

namespace qv::prom {

namespace {

// Each key that needs more than being a sample under its own name,
// followed by what it is: a label ("=" and the label's name, or the key's
// when none follows), a name that Prometheus's conventions ask for ("*": a
// base unit, the platform's megabits per second shown in bytes per
// second), or nothing (no sample: it tells how the command went, not a
// value). The size counters, "packets<range>_bytes", are named by a rule
// of their own (metric_name).
constexpr char kNames[] =
    "port\0=\0"
    "processor\0=\0"
    "interface\0=\0"
    "led_type\0=led\0"
    "port_status\0status\0"
    "bit_rate\0*rate_bytes_per_second\0"
    "cpu_cycles\0cycles\0"
    "pri_wan\0primary_wan_mode\0"
    "sec_wan\0secondary_wan_mode\0"
    "sec_active\0secondary_wan_active\0"
    "read_result\0\0"
    "failed_lines\0\0";

// A command's labels take at most this many bytes of text; the samples'
// labels, kTextMax in all.
constexpr unsigned kLabelsMax = 512;
constexpr unsigned kSamplesMax = 2048;
constexpr unsigned kTextMax = 24 * 1024;

// A sample of the family quorvel_<group>_<key>: a counter (_total) when the
// platform reports its values as unsigned 64-bit numbers. Its labels are
// text[from, to), `,name="value"` each.
struct Sample {
  uint64_t value;
  const char *group;
  const char *key;
  uint16_t from, to;
  bool is_signed;
};

// The groups that are no label's: the commands' outcomes, and the system
// settings, whose command has no label.
constexpr char kCommand[] = "command", kSys[] = "sys";

struct State {
  bool active;
  bool open;  // a command's object
  bool after_result;
  bool kept;  // a new sample of the command holds its labels
  int depth;
  const char *group;
  unsigned from;  // where the command's labels begin in `text`
  unsigned own;   // where its own labels (after its name) begin
  unsigned used;  // bytes of `text` used
  unsigned count;
  char number[12];  // a label's number as text
  char name[64];    // a metric's name
  Sample samples[kSamplesMax];
  char text[kTextMax + kLabelsMax];
};
State s;

// What kNames says of `key`, else the key itself.
const char *name_of(const char *key) {
  for (const char *p = kNames; *p != '\0';) {
    const char *name = p + strlen(p) + 1;
    if (equals(p, key)) return name;
    p = name + strlen(name) + 1;
  }
  return key;
}

char *append(char *to, const char *text) {
  while (*text != '\0') *to++ = *text++;
  return to;
}

// `,name="value"`, the value's backslashes, quotes and line breaks escaped
// and bytes that are no UTF-8 replaced by U+FFFD; a long value is cut.
void label(const char *name, const char *value) {
  if (s.used - s.from + strlen(name) + 7 > kLabelsMax) return;
  char *o = s.text + s.used;
  *o++ = ',';
  while (*name != '\0') *o++ = *name++;
  *o++ = '=';
  *o++ = '"';
  const unsigned char *p = reinterpret_cast<const unsigned char *>(value);
  // Room for a character's longest text (4 bytes) and the closing quote.
  for (size_t left = strlen(value), n; left > 0 && o + 5 <= s.text + s.from + kLabelsMax;
       p += n, left -= n) {
    unsigned c = *p;
    n = c < 0x80 ? 1 : json::utf8_length(p, left);
    if (c == '\\' || c == '"' || c == '\n') {
      *o++ = '\\';
      *o++ = c == '\n' ? 'n' : c;
    } else if (n == 0) {
      *o++ = '\xef';
      *o++ = '\xbf';
      *o++ = '\xbd';
      n = 1;
    } else {
      for (unsigned i = 0; i < n; i++) *o++ = p[i];
    }
  }
  *o++ = '"';
  s.used = o - s.text;
}

// Adds a sample of the command with its labels from `from` on, or updates
// the one of the same family and labels that an earlier command gave: the
// last value counts, and an outcome keeps a failure.
void add(const char *group, const char *key, uint64_t value, bool is_signed, unsigned from) {
  unsigned n = s.used - from;
  Sample *e = s.samples + s.count;
  for (Sample *old = s.samples; old < e; old++) {
    if (old->group != group || !equals(old->key, key) ||
        static_cast<unsigned>(old->to - old->from) != n)
      continue;
    unsigned i = 0;
    while (i < n && s.text[old->from + i] == s.text[from + i]) i++;
    if (i < n) continue;
    old->value = group == kCommand ? old->value | value : value;
    return;
  }
  // A new sample's labels lie in the first kTextMax bytes.
  if (s.count == kSamplesMax || s.used > kTextMax) return out::lost(ENOMEM);
  *e = {value, group, key, static_cast<uint16_t>(from), static_cast<uint16_t>(s.used), is_signed};
  s.count++;
  s.kept = true;
}

bool same_family(const Sample &a, const Sample &b) {
  return a.group == b.group && equals(a.key, b.key);
}

// quorvel_<group>_<name>, and _total for a counter, into s.name; whether
// its values are megabits shown in bytes.
bool metric_name(const Sample &f) {
  const char *name = name_of(f.key);
  const bool mega = *name == '*';
  char *o = append(append(append(s.name, "quorvel_"), f.group), "_");
  // "packets65to127_bytes": packets_size_65_to_127.
  if (begins_with(name, "packets") && name[7] >= '0' && name[7] <= '9') {
    o = append(o, "packets_size_");
    for (const char *p = name + 7; *p != '_'; p++) {
      if (*p == 't')
        o = append(o, "_to_"), p++;
      else
        *o++ = *p;
    }
  } else {
    o = append(o, name + mega);
  }
  *append(o, f.is_signed ? "" : "_total") = '\0';
  return mega;
}

}  // namespace

void start() {
  s.active = true;
  s.used = s.count = 0;
}

void finish() {
  if (!s.active) return;
  end(false);
  s.active = false;
  const Sample *e = s.samples + s.count;
  for (const Sample *f = s.samples; f < e; f++) {
    const Sample *first = s.samples;
    while (!same_family(*first, *f)) first++;
    if (first < f) continue;
    const bool mega = metric_name(*f);
    out::raw("# HELP %s The %s's %s%s.\n# TYPE %s %s\n", s.name, f->group, f->key,
             f->group == kCommand ? ": 0 succeeded, 1 failed"
             : mega               ? " in bytes per second"
                                  : " as the platform reports it",
             s.name, f->is_signed ? "gauge" : "counter");
    for (const Sample *p = f; p < e; p++) {
      if (!same_family(*p, *f)) continue;
      int n = p->to - p->from;
      out::raw(p->is_signed ? "%s%s%.*s%s %lld\n" : "%s%s%.*s%s %llu\n", s.name, n ? "{" : "",
               n - (n > 0), s.text + p->from + (n > 0), n ? "}" : "",
               static_cast<unsigned long long>(p->value * (mega ? 125000 : 1)));
    }
  }
}

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end(false);
  s.open = true;
  s.after_result = s.kept = false;
  s.depth = 0;
  s.group = kSys;
  // No sample holds labels past kTextMax.
  s.from = s.used = s.used < kTextMax ? s.used : kTextMax;
  if (subcommand) label("subcommand", subcommand);
  if (command) label(kCommand, command);
  s.own = s.used;
}

void end(bool failed) {
  if (!s.open) return;
  s.open = false;
  add(kCommand, "result", failed, true, s.from);
  // Labels that only updated earlier samples are not kept.
  if (!s.kept) s.used = s.from;
}

void result() { s.after_result = true; }

void number(const char *key, uint64_t value, bool is_signed) {
  if (!s.open || s.depth != 0) return;
  const char *name = name_of(key);
  if (*name == '=') {
    // The number's decimal text.
    int32_t v = static_cast<int32_t>(value);
    uint32_t u = v < 0 ? 0u - v : v;
    char *p = s.number + sizeof s.number - 1;
    *p = '\0';
    do *--p = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0);
    if (v < 0) *--p = '-';
    return text(key, p);
  }
  if (s.after_result && *name != '\0') add(s.group, key, value, is_signed, s.own);
}

void text(const char *key, const char *value) {
  if (!s.open || s.depth != 0) return;
  const char *name = name_of(key);
  if (*name != '=') return;
  name = name[1] != '\0' ? name + 1 : key;
  if (s.used == s.own) s.group = name;
  label(name, value);
}

void nest(int step) { s.depth += step; }

// The sample's labels go where the command's began, which move after it.
void port_info(int32_t port, const char *device) {
  static constexpr char kPort[] = "port";
  if (!s.open) return;
  char saved[kLabelsMax];
  unsigned n = s.used - s.from, own = s.own - s.from;
  memcpy(saved, s.text + s.from, n);
  s.used = s.from;
  char number[12];
  snprintf(number, sizeof number, "%d", static_cast<int>(port));
  label(kPort, number);
  label("device", device);
  add(kPort, "info", 1, true, s.from);
  s.from = s.used;
  memcpy(s.text + s.from, saved, n);
  s.used += n;
  s.own = s.from + own;
}

}  // namespace qv::prom
