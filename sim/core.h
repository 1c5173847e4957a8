// Core of the simulated gateway, linked into both libsysfapi.so and
// libethfapi.so: record layouts and their text form, the persistent state,
// the QUORVEL_SIM_* variables and the journal. Everything here has hidden
// visibility; only the fapi_/FAPI_ operations are exported.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/fapi_records.h"
#include "store.h"

#define QVSIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace qvsim {

// A growable text buffer on the C heap.
class Buf {
 public:
  Buf() = default;
  ~Buf();
  Buf(const Buf &) = delete;
  Buf &operator=(const Buf &) = delete;

  void add(const char *s, size_t n);
  void add(const char *s);
  void ch(char c) { add(&c, 1); }
  void addf(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
  // Appends `n` bytes in double quotes with the journal's escapes.
  void quoted(const char *s, size_t n);
  const char *data() const { return p_ ? p_ : ""; }  // NUL-terminated
  size_t size() const { return n_; }
  void clear() { n_ = 0; }

 private:
  char *p_ = nullptr;
  size_t n_ = 0;
  size_t cap_ = 0;
};

// ---- Record layouts -------------------------------------------------------

enum class Kind : uint8_t { I32, U8, U16, U32, U64, Chars };

// One named field of a record: `count` elements of `kind` (shown joined by
// ","), or for Chars a fixed character field of `count` bytes.
struct Field {
  const char *name;
  Kind kind;
  uint16_t offset;
  uint16_t count;
};

struct Layout {
  const Field *fields;
  size_t n;
  size_t size;  // bytes of the whole record, named or not
};

// Records as the caller passes them.
extern const Layout kSysCfg, kPPAInitConfig, kPPAEnableFlags, kPPAInterface, kProcessorStat;
// LEDAttribute in the layout of a trigger type; null for an unknown trigger.
const Layout *led_layout(int32_t trigger);
// Records the platform fills, for QUORVEL_SIM_VALUE: PortInfo, the counters
// of RmonCounters, the reserved bytes of RmonCounters (one U8 key), the six
// counters of ProcessorStat, and the port id (one I32).
extern const Layout kPortInfo, kRmonCounters, kRmonReserved, kCpuCounters, kPortId;

// Appends " name=value" for every field of the layout.
void format_fields(Buf &b, const void *rec, const Layout &l);
// Appends " extra=off:hh,..." when any byte the layout does not name is not zero.
void format_extra(Buf &b, const void *rec, const Layout &l);
// Parses what format_fields wrote, from `p` up to `end`, into `rec` (bytes
// the layout does not name are left alone). Advances `p`; false when malformed.
bool parse_fields(const char *&p, const char *end, void *rec, const Layout &l);
// Copies the named bytes of a record.
void copy_fields(void *dst, const void *src, const Layout &l);
// Copies each named field of `src` that differs from the same field of
// `base` onto `dst`.
void copy_changed_fields(void *dst, const void *src, const void *base, const Layout &l);
// Reads or writes field `i` (element 0) as a 64-bit number; writes truncate
// to the field's width.
uint64_t load_field(const void *rec, const Field &f);
void store_field(void *rec, const Field &f, uint64_t v);
// Whether the number `magnitude` (negated when `negative`) lies in the range
// of a field of kind `k` (Chars: a byte).
bool fits(Kind k, bool negative, uint64_t magnitude);

// ---- The gateway's state --------------------------------------------------

constexpr int kPorts = 15;        // switch ports 1..15
constexpr int kLeds = 33;         // LED types 0..32
constexpr int kLedTriggers = 6;   // trigger types 0..5
constexpr int kIfTypes = 22;      // interface types 0..21
constexpr int kIfStates = 6;      // interface states 0..5
constexpr int kMaxAttached = 64;  // interfaces attached to acceleration
constexpr int kMaxMirrors = 16;   // mirroring pairs
constexpr int kMirrorName = 256;  // bytes of a mirroring name, NUL included

struct Modules {
  uint8_t sys, ppa, cpu;  // system modules loaded, acceleration started, statistics loaded
};
struct Accel {
  int32_t enable_lan, enable_wan;
};
struct Port {
  PortInfo info;
  uint32_t rmonReads;  // reads of the traffic counters so far
};
struct Mirror {
  char capture[kMirrorName];
  char mirror[kMirrorName];
};
struct Led {
  int32_t trigger;  // -1: never set
  LEDAttribute attr;
};

struct State {
  Modules modules;
  SysCfg sys;
  Accel accel;
  Port ports[kPorts];
  int nattached;
  PPAInterface attached[kMaxAttached];
  int nmirrors;
  Mirror mirrors[kMaxMirrors];
  Led leds[kLeds];
  int32_t ifstate[kIfTypes];  // -1: never set
};

// ---- Persistence (state.cpp) ----------------------------------------------
// Each reports its own failure as one line on stderr and returns false.

// A state file larger than this is refused unread; the largest state the
// simulator writes is far smaller.
constexpr size_t kMaxStateBytes = size_t{1} << 20;

void fresh_state(State &s);
// Resolves the state file's path from QUORVEL_SIM_STATE and the defaults.
void state_path(Buf &path);
// The text form on its own, for tests and fuzzers: parse_state reads `n`
// bytes (no NUL needed) into a fresh gateway, as load_state reads the file,
// and complains under the name `what`; serialize_state appends the text that
// save_state writes.
bool parse_state(const char *what, const char *text, size_t n, State &s);
void serialize_state(const State &s, Buf &text);
// Reads the locked store (store.h) into a fresh gateway; a missing file
// gives a fresh gateway. The file must be a regular file of at most
// kMaxStateBytes; problems are named under `path`.
bool load_state(qvstore::Store &store, const Buf &path, State &s);
// Written aside and renamed over the state file; a state file that is
// read-only is refused instead.
bool save_state(qvstore::Store &store, const State &s);

// Prints "quorvel-sim: <what>: <problem>" on stderr, as one write (report.h).
void complain(const char *what, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// ---- One call of an operation ---------------------------------------------

constexpr int kValueKeys = 34;  // keys of QUORVEL_SIM_VALUE

enum class Op : uint8_t {
  sys_init,
  sys_uninit,
  sys_get,
  sys_set,
  sys_ppa_init,
  sys_ppa_uninit,
  sys_ppa_enable,
  sys_if_attach,
  sys_if_detach,
  LEDSetAttribute,
  processorstat_init,
  processorstat_uninit,
  processorstat_get,
  InterfaceSetState,
  port_getLinkState,
  port_setLinkState,
  port_getstatus,
  port_setstatus,
  port_getbitrate,
  port_setbitrate,
  port_getDuplexMode,
  port_setDuplexMode,
  get_portid,
  rmon_get,
  EnablePortMirror,
  DisablePortMirror,
  count
};

// Usage in every operation:
//   Call c(Op::x);              counts the call, reads QUORVEL_SIM_RESULT/VALUE
//   c.num("port", port); ...    the journal's arguments, decoded on entry
//   State *s = c.begin();       locks and loads the state; null: do no work
//   if (!s) return c.end(-1);
//   ... work on *s, c.changed() when it changed ...
//   return c.end(result);       saves, unlocks, journals, returns the result
class Call {
 public:
  explicit Call(Op op);
  ~Call();
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;

  void num(const char *name, int32_t v);
  void unum(const char *name, uint64_t v);
  void text(const char *name, const char *s);     // a text passed by address
  void record(const void *rec, const Layout &l);  // its fields, then extra=
  void null(const char *name);                    // a null pointer argument

  // The state to work on, locked; null when the call does no work: a forced
  // failure, or the variables or the state file cannot be used.
  State *begin();
  void changed() { dirty_ = true; }
  // The state file's path as named, once begin() has been called.
  const char *path() const { return path_.data(); }
  // Applies the QUORVEL_SIM_VALUE keys of a filled record's layout.
  void override(void *rec, const Layout &l) const;

  // Ends the call: saves a changed state, writes the journal line and
  // returns what the caller gets (the forced value, -1 on an error, else
  // `result`).
  int32_t end(int32_t result);

 private:
  Op op_;
  Buf line_;
  bool error_ = false;   // a variable or the state file could not be used
  bool forced_ = false;  // QUORVEL_SIM_RESULT names a value for this call
  int32_t forced_value_ = 0;
  bool dirty_ = false;
  qvstore::Store store_;
  bool locked_ = false;
  Buf path_;                 // the state file of this call
  uint64_t values_set_ = 0;  // QUORVEL_SIM_VALUE keys given, one bit per key
  uint64_t values_[kValueKeys];
};

}  // namespace qvsim
