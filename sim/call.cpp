// One call of an operation: the QUORVEL_SIM_RESULT and QUORVEL_SIM_VALUE
// variables (read afresh on every call), the state under its lock, and the
// journal line.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "core.h"

namespace qvsim {

namespace {

constexpr int kOps = static_cast<int>(Op::count);

// Indexed by the value of Op, so the order must follow that enum in core.h. The same names start
// the journal lines and are matched against QUORVEL_SIM_RESULT.
const char *const kOpNames[kOps] = {
    "fapi_sys_init",
    "fapi_sys_uninit",
    "fapi_sys_get",
    "fapi_sys_set",
    "fapi_sys_ppa_init",
    "fapi_sys_ppa_uninit",
    "fapi_sys_ppa_enable",
    "fapi_sys_if_attach",
    "fapi_sys_if_detach",
    "FAPI_LEDSetAttribute",
    "fapi_processorstat_init",
    "fapi_processorstat_uninit",
    "fapi_processorstat_get",
    "FAPI_InterfaceSetState",
    "fapi_port_getLinkState",
    "fapi_port_setLinkState",
    "fapi_port_getstatus",
    "fapi_port_setstatus",
    "fapi_port_getbitrate",
    "fapi_port_setbitrate",
    "fapi_port_getDuplexMode",
    "fapi_port_setDuplexMode",
    "fapi_get_portid",
    "fapi_rmon_get",
    "fapi_EnablePortMirror",
    "fapi_DisablePortMirror",
};

// QUORVEL_SIM_VALUE keys: a prefix and the field names of a filled record.
struct KeyGroup {
  const char *prefix;
  const Layout *layout;
};
// The order gives each key its index: fields are numbered straight through the groups, and that
// number is both the bit in the set and the slot in the values. read_values and Call::override
// count the same way; the total must stay within kValueKeys and the 64 bits of the set.
const KeyGroup kKeyGroups[] = {
    {"", &kPortInfo},          {"", &kPortId},
    {"sys.", &kSysCfg},        {"rmon.", &kRmonCounters},
    {"rmon.", &kRmonReserved}, {"cpu.", &kCpuCounters},
};

// Calls of each operation in this process so far (a forked child starts
// afresh: the counts belong to the process that made the calls).
unsigned g_calls[kOps];
pid_t g_calls_pid;

// The state that the locked call works on.
State g_state;

// A piece of a longer string with no NUL of its own, so `p` must not be handed to string functions
// without `n`.
struct Span {
  const char *p;
  size_t n;
  bool is(const char *s) const { return strlen(s) == n && memcmp(s, p, n) == 0; }
};

// Splits `list` at `sep`; empty items are skipped.
template <typename F>
bool each_item(const char *list, char sep, F &&f) {
  for (const char *p = list; *p;) {
    const char *e = strchr(p, sep);
    if (!e) e = p + strlen(p);
    // The first false from `f` ends the walk and becomes the result. A list without items gives
    // true, so a caller that needs at least one has to count them, as read_result does with `k`.
    if (e > p && !f(Span{p, static_cast<size_t>(e - p)})) return false;
    p = *e ? e + 1 : e;
  }
  return true;
}

// "[-]digits" or "[-]0xhexdigits", the whole span, in the range of a field
// of kind `k`.
bool parse_env_number(Span s, Kind k, uint64_t *out) {
  const char *p = s.p, *end = s.p + s.n;
  bool neg = p < end && *p == '-';
  if (neg) ++p;
  unsigned base = 10;
  // Digits must follow the prefix: a bare "0x" stays decimal and is refused at the 'x'.
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (p == end) return false;
  uint64_t v = 0;
  for (; p < end; ++p) {
    unsigned d;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      return false;
    // Tested before multiplying, since the product could wrap around and pass as a small number.
    if (v > (UINT64_MAX - d) / base) return false;
    v = v * base + d;
  }
  // The sign and the magnitude are judged apart; after that a negative number is kept modulo 2^64,
  // so -1 becomes all one bits and its low 32 bits read back as -1.
  if (!fits(k, neg, v)) return false;
  *out = neg ? 0 - v : v;
  return true;
}

bool bad(const char *var, const char *what, Span s) {
  complain(var, "%s \"%.*s\"", what, static_cast<int>(s.n), s.p);
  return false;
}

// The forced result of the `nth` call (0-based) of `op`, if any.
bool read_result(Op op, unsigned nth, bool *forced, int32_t *value) {
  const char *var = "QUORVEL_SIM_RESULT";
  const char *list = getenv(var);
  if (!list) return true;
  // Entries for other operations are checked too, so one malformed entry fails every call that
  // reads the list. If an operation is named twice, the later entry wins.
  return each_item(list, ',', [&](Span item) {
    const char *eq = static_cast<const char *>(memchr(item.p, '=', item.n));
    if (!eq) return bad(var, "bad entry", item);
    Span name{item.p, static_cast<size_t>(eq - item.p)};
    int found = -1;
    for (int i = 0; i < kOps; ++i)
      if (name.is(kOpNames[i])) found = i;
    if (found < 0) return bad(var, "unknown operation", name);
    // The values, from after "=" to the end of the item.
    Buf values;
    // Copied because each_item runs to a NUL, while the item may be followed by a comma and the
    // rest of the list.
    values.add(eq + 1, item.p + item.n - (eq + 1));
    unsigned k = 0;
    int32_t chosen = 0;
    bool ok = each_item(values.data(), ':', [&](Span v) {
      uint64_t n;
      if (!parse_env_number(v, Kind::I32, &n)) return false;
      // The last value repeats once the list runs out: with "-1:0", call 0 gets -1 and calls 1, 2
      // and later get 0.
      if (k <= nth) chosen = static_cast<int32_t>(static_cast<uint32_t>(n));
      ++k;
      return true;
    });
    if (!ok || k == 0) return bad(var, "bad entry", item);
    if (found == static_cast<int>(op)) {
      *forced = true;
      *value = chosen;
    }
    return true;
  });
}

// Only slots whose bit is in `set` are written; the others keep whatever they held, so the bit
// must be tested before a value is used. A key given twice keeps its later value.
bool read_values(uint64_t *set, uint64_t *values) {
  const char *var = "QUORVEL_SIM_VALUE";
  const char *list = getenv(var);
  *set = 0;
  if (!list) return true;
  return each_item(list, ',', [&](Span item) {
    const char *eq = static_cast<const char *>(memchr(item.p, '=', item.n));
    if (!eq) return bad(var, "bad entry", item);
    Span key{item.p, static_cast<size_t>(eq - item.p)};
    int index = 0, found = -1;
    const Field *field = nullptr;
    for (const KeyGroup &g : kKeyGroups) {
      size_t plen = strlen(g.prefix);
      for (size_t i = 0; i < g.layout->n; ++i, ++index) {
        const Field &f = g.layout->fields[i];
        // The length is compared first, which keeps both memcmp calls inside the key.
        if (key.n == plen + strlen(f.name) && memcmp(key.p, g.prefix, plen) == 0 &&
            memcmp(key.p + plen, f.name, key.n - plen) == 0) {
          found = index;
          field = &f;
        }
      }
    }
    if (found < 0) return bad(var, "unknown key", key);
    uint64_t v;
    Span value{eq + 1, static_cast<size_t>(item.p + item.n - (eq + 1))};
    if (!parse_env_number(value, field->kind, &v)) return bad(var, "bad entry", item);
    values[found] = v;
    *set |= uint64_t{1} << found;
    return true;
  });
}

// A forced 0 is therefore a failure for fapi_get_portid, and a success for the other operations.
bool succeeds(Op op, int32_t result) { return op == Op::get_portid ? result > 0 : result == 0; }

// An unset or empty path turns the journal off. Failures here are only reported on stderr and
// leave the call's result as it is.
void journal(const Buf &line) {
  const char *path = getenv("QUORVEL_SIM_JOURNAL");
  if (!path || !*path) return;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    complain(path, "cannot open journal: %s", strerror(errno));
    return;
  }
  ssize_t w = write(fd, line.data(), line.size());  // one write: lines never interleave
  if (w != static_cast<ssize_t>(line.size()))
    complain(path, "cannot write journal: %s", w < 0 ? strerror(errno) : "short write");
  close(fd);
}

}  // namespace

Call::Call(Op op) : op_(op), store_(complain, false) {
  line_.add(kOpNames[static_cast<int>(op)]);
  // True on the first call as well, since no process has the initial pid of 0.
  if (g_calls_pid != getpid()) {
    memset(g_calls, 0, sizeof g_calls);
    g_calls_pid = getpid();
  }
  // Counted before the variables are read, so a call that fails on a bad variable still uses up
  // its place in the list of results.
  unsigned nth = g_calls[static_cast<int>(op)]++;
  if (!read_result(op, nth, &forced_, &forced_value_) || !read_values(&values_set_, values_))
    error_ = true;
}

Call::~Call() = default;

void Call::num(const char *name, int32_t v) { line_.addf(" %s=%d", name, static_cast<int>(v)); }

void Call::unum(const char *name, uint64_t v) {
  line_.addf(" %s=%llu", name, static_cast<unsigned long long>(v));
}

// A null pointer is written as a bare NULL, which the quotes tell apart from the text "NULL".
void Call::text(const char *name, const char *s) {
  if (!s) return null(name);
  line_.addf(" %s=", name);
  line_.quoted(s, strlen(s));
}

void Call::record(const void *rec, const Layout &l) {
  format_fields(line_, rec, l);
  format_extra(line_, rec, l);
}

void Call::null(const char *name) { line_.addf(" %s=NULL", name); }

// A forced failure returns before the lock is taken and leaves the state alone, while a forced
// success still does the work. If loading fails, the lock stays held until end(), so end() must be
// called after a null too.
State *Call::begin() {
  if (error_ || (forced_ && !succeeds(op_, forced_value_))) return nullptr;
  state_path(path_);
  locked_ = store_.lock(path_.data()) == 0;
  if (!locked_ || !load_state(store_, path_, g_state)) {
    error_ = true;
    return nullptr;
  }
  return &g_state;
}

void Call::override(void *rec, const Layout &l) const {
  int index = 0;
  for (const KeyGroup &g : kKeyGroups) {
    // Layouts are matched by address, so `l` must be one of the objects listed in kKeyGroups; with
    // another one nothing is stored.
    if (g.layout == &l) {
      for (size_t i = 0; i < l.n; ++i)
        if (values_set_ & (uint64_t{1} << (index + i)))
          store_field(rec, l.fields[i], values_[index + i]);
      return;
    }
    index += g.layout->n;
  }
}

int32_t Call::end(int32_t result) {
  // Saving comes before the result is chosen because a failed save turns it into -1. An error
  // outranks a forced value, which outranks `result`; without changed() nothing is saved.
  if (locked_ && dirty_ && !save_state(store_, g_state)) error_ = true;
  int32_t r = error_ ? -1 : forced_ ? forced_value_ : result;
  line_.addf(" -> %d\n", static_cast<int>(r));
  // Still under the lock: a run killed after saving a change has journaled it.
  journal(line_);
  store_.unlock();
  locked_ = false;
  return r;
}

}  // namespace qvsim
