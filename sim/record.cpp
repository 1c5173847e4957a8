// Record layouts and their text form: the journal shows records with
// format_fields/format_extra, the state file stores them the same way and
// reads them back with parse_fields. Bytes are read and written in the
// processor's own byte order.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core.h"

namespace qvsim {

// ---- Buf ------------------------------------------------------------------

Buf::~Buf() { free(p_); }

// Room is kept for the text plus a closing NUL, doubling from 256 bytes: with 250 bytes held in
// 256, adding 10 needs 261, so the capacity becomes 512. The source must not point into this
// buffer, as realloc may move the old bytes before memcpy reads them.
void Buf::add(const char *s, size_t n) {
  if (n_ + n + 1 > cap_) {
    size_t cap = cap_ ? cap_ : 256;
    while (cap < n_ + n + 1) cap *= 2;
    char *p = static_cast<char *>(realloc(p_, cap));
    if (!p) abort();  // out of memory in a test stand-in: nothing sensible left
    p_ = p;
    cap_ = cap;
  }
  memcpy(p_ + n_, s, n);
  n_ += n;
  // The NUL is not counted in n_, so the next add overwrites it and the content can be used as a C
  // string at any time after an add.
  p_[n_] = '\0';
}

void Buf::add(const char *s) { add(s, strlen(s)); }

void Buf::addf(const char *fmt, ...) {
  char small[128];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  // A formatting error appends nothing.
  if (n < 0) return;
  // vsnprintf returns the length without the NUL, so 127 characters still fit in the small buffer,
  // while 128 take the heap path.
  if (static_cast<size_t>(n) < sizeof small) {
    add(small, n);
    return;
  }
  char *big = static_cast<char *>(malloc(n + 1));
  if (!big) abort();
  // The first vsnprintf has used up the argument list, so it has to be started again before the
  // second pass.
  va_start(ap, fmt);
  vsnprintf(big, n + 1, fmt, ap);
  va_end(ap);
  add(big, n);
  free(big);
}

// Writes bytes as a quoted text that parse_quoted can turn back into the same bytes. Control and
// non-ASCII bytes are escaped, so a newline becomes \x0a and a record stays on one line of the
// state file.
void Buf::quoted(const char *s, size_t n) {
  ch('"');
  for (size_t i = 0; i < n; ++i) {
    // Held as unsigned so that bytes from 0x80 up compare as large values and print as two hex
    // digits instead of a sign-extended int.
    unsigned char c = s[i];
    if (c == '"' || c == '\\') {
      ch('\\');
      ch(c);
    } else if (c >= 0x20 && c < 0x7f) {
      ch(c);
    } else if (c == 0) {
      // The reader takes a single character after the backslash, so a NUL followed by the digit 1
      // is written \01 and is read back as those two bytes.
      add("\\0", 2);
    } else {
      addf("\\x%02x", c);
    }
  }
  ch('"');
}

// ---- Layouts --------------------------------------------------------------

#define QVSIM_FIELD(type, field, kind, count) \
  Field { #field, Kind::kind, offsetof(type, field), count }
// The element count comes from sizeof, so the fields argument has to be the array itself; a
// pointer would give a wrong count.
#define QVSIM_LAYOUT(name, type, fields) \
  const Layout name { fields, sizeof fields / sizeof fields[0], sizeof(type) }

namespace {

// The order and names here are also the text format: parse_fields expects the same names in the
// same order, so reordering, renaming or adding a field makes existing state files unreadable.
const Field kSysCfgFields[] = {
    QVSIM_FIELD(SysCfg, priWan, I32, 1),     QVSIM_FIELD(SysCfg, secWan, I32, 1),
    QVSIM_FIELD(SysCfg, secActive, U8, 1),   QVSIM_FIELD(SysCfg, qosEnabled, U8, 1),
    QVSIM_FIELD(SysCfg, ipv6Enabled, U8, 1), QVSIM_FIELD(SysCfg, wanlteEnabled, U8, 1),
    QVSIM_FIELD(SysCfg, wanphy, I32, 1),
};
// A count above 1 gives one key with comma-separated values, as in param=1,2,3,4,5,6.
const Field kPPAInitConfigFields[] = {
    QVSIM_FIELD(PPAInitConfig, param, I32, 6),
    QVSIM_FIELD(PPAInitConfig, flag, U8, 1),
    QVSIM_FIELD(PPAInitConfig, reserved, U8, 3),
};
const Field kPPAEnableFlagsFields[] = {
    QVSIM_FIELD(PPAEnableFlags, enable_lan, I32, 1),
    QVSIM_FIELD(PPAEnableFlags, enable_wan, I32, 1),
    QVSIM_FIELD(PPAEnableFlags, reserved, I32, 1),
};
// For Chars the count is the size of the field in bytes, not the length of the name in it.
const Field kPPAInterfaceFields[] = {
    QVSIM_FIELD(PPAInterface, ifName, Chars, PPA_IFNAME_SIZE),
    QVSIM_FIELD(PPAInterface, auxIfName, Chars, PPA_IFNAME_SIZE),
    QVSIM_FIELD(PPAInterface, hook, U8, 1),
};
// The counters are the platform's to fill: they count as unnamed.
const Field kProcessorStatFields[] = {
    QVSIM_FIELD(ProcessorStat, processorNumber, I32, 1),
    QVSIM_FIELD(ProcessorStat, eventMask, U32, 1),
};

// Offsets in the three LED tables are taken from the start of LEDAttribute, so a whole attribute
// record is passed whichever table applies.
const Field kLedTimerFields[] = {
    Field{"brightness", Kind::U16, offsetof(LEDAttribute, timer.brightness), 1},
    Field{"delayOn", Kind::I32, offsetof(LEDAttribute, timer.delayOn), 1},
    Field{"delayOff", Kind::I32, offsetof(LEDAttribute, timer.delayOff), 1},
};
const Field kLedNetdevFields[] = {
    Field{"mode", Kind::U16, offsetof(LEDAttribute, netdev.mode), 1},
    Field{"brightness", Kind::U16, offsetof(LEDAttribute, netdev.brightness), 1},
    Field{"interval", Kind::I32, offsetof(LEDAttribute, netdev.interval), 1},
    Field{"deviceName", Kind::Chars, offsetof(LEDAttribute, netdev.deviceName),
          LED_DEVICE_NAME_SIZE},
};
const Field kLedLevelFields[] = {
    Field{"brightness", Kind::U16, offsetof(LEDAttribute, level.brightness), 1},
};

const Field kPortInfoFields[] = {
    QVSIM_FIELD(PortInfo, linkState, I32, 1),
    QVSIM_FIELD(PortInfo, bitRate, I32, 1),
    QVSIM_FIELD(PortInfo, duplexMode, I32, 1),
    QVSIM_FIELD(PortInfo, portStatus, I32, 1),
};
const Field kRmonCountersFields[] = {
    QVSIM_FIELD(RmonCounters, dropEvents, U32, 1),
    QVSIM_FIELD(RmonCounters, rxBytes, U64, 1),
    QVSIM_FIELD(RmonCounters, txBytes, U64, 1),
    QVSIM_FIELD(RmonCounters, rxPackets, U64, 1),
    QVSIM_FIELD(RmonCounters, broadcastPackets, U32, 1),
    QVSIM_FIELD(RmonCounters, multicastPackets, U32, 1),
    QVSIM_FIELD(RmonCounters, crcErroredPackets, U32, 1),
    QVSIM_FIELD(RmonCounters, undersizePackets, U32, 1),
    QVSIM_FIELD(RmonCounters, oversizePackets, U32, 1),
    QVSIM_FIELD(RmonCounters, packets64Bytes, U32, 1),
    QVSIM_FIELD(RmonCounters, packets65to127Bytes, U32, 1),
    QVSIM_FIELD(RmonCounters, packets128to255Bytes, U32, 1),
    QVSIM_FIELD(RmonCounters, packets256to511Bytes, U32, 1),
    QVSIM_FIELD(RmonCounters, packets512to1023Bytes, U32, 1),
    QVSIM_FIELD(RmonCounters, packets1024to1518Bytes, U32, 1),
};
// A single key; the operation spreads it over the three reserved areas.
const Field kRmonReservedFields[] = {Field{"reserved", Kind::U8, 0, 1}};
// A second view of ProcessorStat beside kProcessorStatFields: this one names the results, the
// other what the caller asks for.
const Field kCpuCountersFields[] = {
    QVSIM_FIELD(ProcessorStat, instructions, U64, 1),
    QVSIM_FIELD(ProcessorStat, icacheMissStallCycles, U64, 1),
    QVSIM_FIELD(ProcessorStat, dcacheMissStallCycles, U64, 1),
    QVSIM_FIELD(ProcessorStat, itlbMissCycles, U64, 1),
    QVSIM_FIELD(ProcessorStat, dtlbMissCycles, U64, 1),
    QVSIM_FIELD(ProcessorStat, cpuCycles, U64, 1),
};
// Describes a bare int32_t, hence offset 0 and no member name.
const Field kPortIdFields[] = {Field{"portid", Kind::I32, 0, 1}};

QVSIM_LAYOUT(kLedTimer, LEDAttribute, kLedTimerFields);
QVSIM_LAYOUT(kLedNetdev, LEDAttribute, kLedNetdevFields);
QVSIM_LAYOUT(kLedLevel, LEDAttribute, kLedLevelFields);

}  // namespace

// Counts table entries, not array elements: 4 + 1 + 7 + 15 + 1 + 6 = 34. A field added to one of
// these tables stops the build until kValueKeys agrees.
static_assert(sizeof kPortInfoFields / sizeof(Field) + sizeof kPortIdFields / sizeof(Field) +
                      sizeof kSysCfgFields / sizeof(Field) +
                      sizeof kRmonCountersFields / sizeof(Field) +
                      sizeof kRmonReservedFields / sizeof(Field) +
                      sizeof kCpuCountersFields / sizeof(Field) ==
                  kValueKeys,
              "QUORVEL_SIM_VALUE keys");

// These layouts stand outside the unnamed namespace because other files use several of them by
// name; the LED ones are reached through led_layout.
QVSIM_LAYOUT(kSysCfg, SysCfg, kSysCfgFields);
QVSIM_LAYOUT(kPPAInitConfig, PPAInitConfig, kPPAInitConfigFields);
QVSIM_LAYOUT(kPPAEnableFlags, PPAEnableFlags, kPPAEnableFlagsFields);
QVSIM_LAYOUT(kPPAInterface, PPAInterface, kPPAInterfaceFields);
QVSIM_LAYOUT(kProcessorStat, ProcessorStat, kProcessorStatFields);
QVSIM_LAYOUT(kPortInfo, PortInfo, kPortInfoFields);
QVSIM_LAYOUT(kRmonCounters, RmonCounters, kRmonCountersFields);
QVSIM_LAYOUT(kRmonReserved, uint8_t, kRmonReservedFields);
QVSIM_LAYOUT(kCpuCounters, ProcessorStat, kCpuCountersFields);
QVSIM_LAYOUT(kPortId, int32_t, kPortIdFields);

// Picks the part of LEDAttribute that a trigger uses. An unknown trigger gives null, so a caller
// has to check the result, or the trigger's range, before it dereferences.
const Layout *led_layout(int32_t trigger) {
  switch (trigger) {
    case LED_TRIGGER_TIMER:
      return &kLedTimer;
    case LED_TRIGGER_NETDEV:
      return &kLedNetdev;
    case LED_TRIGGER_NONE:
    case LED_TRIGGER_NANDDISK:
    case LED_TRIGGER_HEARTBEAT:
    case LED_TRIGGER_DEFAULT:
      return &kLedLevel;
    default:
      return nullptr;
  }
}

// ---- Field access ---------------------------------------------------------

namespace {

// Size in bytes of one element; multiplied by the field's count it gives the bytes the whole field
// covers.
size_t width(Kind k) {
  switch (k) {
    case Kind::U8:
    case Kind::Chars:
      return 1;
    case Kind::U16:
      return 2;
    case Kind::I32:
    case Kind::U32:
      return 4;
    case Kind::U64:
      return 8;
  }
  return 1;
}

// Goes through memcpy because p is a plain byte address that need not be aligned for T.
template <typename T>
T load(const unsigned char *p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void store(unsigned char *p, T v) {
  memcpy(p, &v, sizeof v);
}

uint64_t load_at(const unsigned char *p, Kind k) {
  switch (k) {
    // Sign-extended to 64 bits, so -1 travels as all ones and format_fields gets -1 back by
    // casting to int64_t.
    case Kind::I32:
      return static_cast<uint64_t>(static_cast<int64_t>(load<int32_t>(p)));
    case Kind::U8:
    case Kind::Chars:
      return *p;
    case Kind::U16:
      return load<uint16_t>(p);
    case Kind::U32:
      return load<uint32_t>(p);
    case Kind::U64:
      return load<uint64_t>(p);
  }
  return 0;
}

// Keeps the low bits that fit the kind and checks nothing; parse_fields passes it values that
// parse_number has already tested with fits.
void store_at(unsigned char *p, Kind k, uint64_t v) {
  switch (k) {
    case Kind::I32:
      // The low 32 bits are reinterpreted as signed, which undoes the sign extension of load_at.
      store(p, static_cast<int32_t>(static_cast<uint32_t>(v)));
      break;
    case Kind::U8:
    case Kind::Chars:
      *p = static_cast<unsigned char>(v);
      break;
    case Kind::U16:
      store(p, static_cast<uint16_t>(v));
      break;
    case Kind::U32:
      store(p, static_cast<uint32_t>(v));
      break;
    case Kind::U64:
      store(p, v);
      break;
  }
}

// Length of a fixed character field up to its last non-zero byte.
size_t shown_length(const unsigned char *p, size_t n) {
  while (n > 0 && p[n - 1] == 0) --n;
  // Zeros inside the text count: the bytes a, 0, b, 0, 0 give 3. Only the trailing ones are
  // dropped, and parse_quoted puts those back.
  return n;
}

}  // namespace

// Tells whether a sign and magnitude can be held by the kind. For I32, 2147483648 is accepted with
// a minus sign and refused without one. A negative zero passes for each kind.
bool fits(Kind k, bool negative, uint64_t magnitude) {
  if (negative) return magnitude == 0 || (k == Kind::I32 && magnitude <= 0x80000000u);
  uint64_t max = k == Kind::U8 || k == Kind::Chars ? 0xff
                 : k == Kind::U16                  ? 0xffff
                 : k == Kind::U32                  ? 0xffffffffu
                 : k == Kind::I32                  ? 0x7fffffffu
                                                   : UINT64_MAX;
  return magnitude <= max;
}

// Reads the first element only, even when the field's count is larger.
uint64_t load_field(const void *rec, const Field &f) {
  return load_at(static_cast<const unsigned char *>(rec) + f.offset, f.kind);
}

void store_field(void *rec, const Field &f, uint64_t v) {
  store_at(static_cast<unsigned char *>(rec) + f.offset, f.kind, v);
}

// Copies the named fields and nothing else, so padding and unnamed bytes of dst keep what they
// held. Both records must have the layout's type.
void copy_fields(void *dst, const void *src, const Layout &l) {
  for (size_t i = 0; i < l.n; ++i) {
    const Field &f = l.fields[i];
    memcpy(static_cast<unsigned char *>(dst) + f.offset,
           static_cast<const unsigned char *>(src) + f.offset, width(f.kind) * f.count);
  }
}

// Merges into dst the fields in which src differs from base. If priWan is 1 in both src and base
// but 5 in dst, dst keeps 5; if src has 2, dst gets 2.
void copy_changed_fields(void *dst, const void *src, const void *base, const Layout &l) {
  for (size_t i = 0; i < l.n; ++i) {
    const Field &f = l.fields[i];
    size_t n = width(f.kind) * f.count;
    const unsigned char *from = static_cast<const unsigned char *>(src) + f.offset;
    // An array field is compared and copied as a whole, so one changed element carries its
    // neighbours along.
    if (memcmp(from, static_cast<const unsigned char *>(base) + f.offset, n) != 0)
      memcpy(static_cast<unsigned char *>(dst) + f.offset, from, n);
  }
}

// ---- Text form ------------------------------------------------------------

void format_fields(Buf &b, const void *rec, const Layout &l) {
  const unsigned char *base = static_cast<const unsigned char *>(rec);
  for (size_t i = 0; i < l.n; ++i) {
    const Field &f = l.fields[i];
    const unsigned char *p = base + f.offset;
    // Each field brings its own leading space, so the result can follow an entry word directly, as
    // in " priWan=1 secWan=2"; parse_fields demands exactly that space.
    b.addf(" %s=", f.name);
    if (f.kind == Kind::Chars) {
      // Trailing zeros are not shown, so an empty name is written as two quotes.
      b.quoted(reinterpret_cast<const char *>(p), shown_length(p, f.count));
      continue;
    }
    for (size_t e = 0; e < f.count; ++e, p += width(f.kind)) {
      if (e) b.ch(',');
      uint64_t v = load_at(p, f.kind);
      if (f.kind == Kind::I32)
        b.addf("%lld", static_cast<long long>(static_cast<int64_t>(v)));
      else
        b.addf("%llu", static_cast<unsigned long long>(v));
    }
  }
}

// Shows the non-zero bytes that no field of the layout covers, padding included, as offset:hex
// pairs, for example " extra=9:ff,10:01". Nothing at all is added when those bytes are zero.
void format_extra(Buf &b, const void *rec, const Layout &l) {
  unsigned char named[sizeof(LEDAttribute)] = {};  // the largest record with unnamed bytes
  // The size is capped by the marker array, which keeps the index into named within bounds for a
  // larger layout.
  size_t size = l.size < sizeof named ? l.size : sizeof named;
  for (size_t i = 0; i < l.n; ++i) {
    const Field &f = l.fields[i];
    size_t end = f.offset + width(f.kind) * f.count;
    for (size_t o = f.offset; o < end && o < size; ++o) named[o] = 1;
  }
  const unsigned char *p = static_cast<const unsigned char *>(rec);
  // The first byte shown prints the key, later ones a comma, so the key appears only if there is
  // something to show.
  const char *sep = " extra=";
  for (size_t o = 0; o < size; ++o) {
    if (named[o] || p[o] == 0) continue;
    b.addf("%s%zu:%02x", sep, o, p[o]);
    sep = ",";
  }
}

namespace {

// Moves p only on a full match. The length is tested before memcmp, so nothing is read past end
// and the text needs no NUL.
bool literal(const char *&p, const char *end, const char *s) {
  size_t n = strlen(s);
  if (static_cast<size_t>(end - p) < n || memcmp(p, s, n) != 0) return false;
  p += n;
  return true;
}

// A decimal number that fits the kind (a sign only for I32).
bool parse_number(const char *&p, const char *end, Kind k, uint64_t *out) {
  // For other kinds the minus sign stays unread and then fails the digit test, so even -0 is
  // refused there.
  bool neg = k == Kind::I32 && p < end && *p == '-';
  if (neg) ++p;
  if (p == end || *p < '0' || *p > '9') return false;
  uint64_t v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    unsigned d = *p++ - '0';
    // Tests for overflow before multiplying. With v at 1844674407370955161 a final 5 still fits
    // and gives UINT64_MAX, while a final 6 is refused.
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  // A negative value is handed back as 0 - v in 64 bits, the same form load_at uses, so store_at
  // can take it unchanged.
  if (!fits(k, neg, v)) return false;
  *out = neg ? 0 - v : v;
  return true;
}

// Gives -1 for anything else. Both cases are accepted, although quoted writes lower case.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text of at most `n` bytes into `dst`, the rest of `dst` zeroed.
bool parse_quoted(const char *&p, const char *end, unsigned char *dst, size_t n) {
  if (p == end || *p++ != '"') return false;
  size_t len = 0;
  while (p < end && *p != '"') {
    unsigned char c = *p++;
    if (c == '\\') {
      if (p == end) return false;
      char e = *p++;
      if (e == '"' || e == '\\') {
        c = e;
      } else if (e == '0') {
        c = 0;
      } else if (e == 'x' && end - p >= 2 && hex_digit(p[0]) >= 0 && hex_digit(p[1]) >= 0) {
        c = hex_digit(p[0]) * 16 + hex_digit(p[1]);
        p += 2;
      } else {
        return false;
      }
    } else if (c < 0x20 || c >= 0x7f) {
      // Such bytes are valid only in escaped form, as quoted writes them.
      return false;
    }
    // A text of exactly n bytes is allowed and leaves no NUL in the field, so callers that need a
    // C string check for one themselves.
    if (len == n) return false;
    dst[len++] = c;
  }
  // The loop also stops at the end of the input, which means the closing quote is missing.
  if (p == end) return false;
  ++p;  // closing quote
  memset(dst + len, 0, n - len);
  return true;
}

}  // namespace

// Reads fields strictly in layout order, one space before each. On success p stands after the last
// value, and the caller decides whether more may follow. On failure rec may already hold the
// earlier fields, so it must not be used as a complete record.
bool parse_fields(const char *&p, const char *end, void *rec, const Layout &l) {
  unsigned char *base = static_cast<unsigned char *>(rec);
  for (size_t i = 0; i < l.n; ++i) {
    const Field &f = l.fields[i];
    unsigned char *dst = base + f.offset;
    if (!literal(p, end, " ") || !literal(p, end, f.name) || !literal(p, end, "=")) return false;
    if (f.kind == Kind::Chars) {
      if (!parse_quoted(p, end, dst, f.count)) return false;
      continue;
    }
    for (size_t e = 0; e < f.count; ++e, dst += width(f.kind)) {
      uint64_t v;
      // Elements after the first need a comma, and v is set only when parse_number succeeds, so
      // the order of these tests matters.
      if ((e && !literal(p, end, ",")) || !parse_number(p, end, f.kind, &v)) return false;
      store_at(dst, f.kind, v);
    }
  }
  return true;
}

}  // namespace qvsim
