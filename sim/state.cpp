// The gateway's state file: its text form, kept in the backends' durable
// store (a lock beside it, atomic replacement). See README.md for the format.
//
// Nothing is synced to the disk: the lock keeps concurrent runs apart and
// the rename keeps a reader from ever seeing a half-written file, which is
// all a simulator needs; surviving a power cut is not its job, and a sync
// per call would make it slow to test and fuzz against.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "core.h"
#include "report.h"

namespace qvsim {

namespace {

const char kHeader[] = "quorvel-sim state 1";
// The header without its version number, which lets parse tell a state file of another version
// from an unrelated file.
const char kHeaderPrefix[] = "quorvel-sim state ";

const Field kModulesFields[] = {
    Field{"sys", Kind::U8, offsetof(Modules, sys), 1},
    Field{"ppa", Kind::U8, offsetof(Modules, ppa), 1},
    Field{"cpu", Kind::U8, offsetof(Modules, cpu), 1},
};
const Field kAccelFields[] = {
    Field{"enable_lan", Kind::I32, offsetof(Accel, enable_lan), 1},
    Field{"enable_wan", Kind::I32, offsetof(Accel, enable_wan), 1},
};
// Repeats the PortInfo names because these offsets are relative to Port, which also holds the read
// counter.
const Field kPortFields[] = {
    Field{"linkState", Kind::I32, offsetof(Port, info.linkState), 1},
    Field{"bitRate", Kind::I32, offsetof(Port, info.bitRate), 1},
    Field{"duplexMode", Kind::I32, offsetof(Port, info.duplexMode), 1},
    Field{"portStatus", Kind::I32, offsetof(Port, info.portStatus), 1},
    Field{"rmonReads", Kind::U32, offsetof(Port, rmonReads), 1},
};
const Field kMirrorFields[] = {
    Field{"capture", Kind::Chars, offsetof(Mirror, capture), kMirrorName},
    Field{"mirror", Kind::Chars, offsetof(Mirror, mirror), kMirrorName},
};
// The record here is a bare int32_t, so the offset is 0.
const Field kTriggerFields[] = {Field{"trigger", Kind::I32, 0, 1}};
const Field kIfStateFields[] = {Field{"state", Kind::I32, 0, 1}};

// The field counts are written by hand and have to follow the arrays above.
const Layout kModules{kModulesFields, 3, sizeof(Modules)};
const Layout kAccel{kAccelFields, 2, sizeof(Accel)};
const Layout kPort{kPortFields, 5, sizeof(Port)};
const Layout kMirror{kMirrorFields, 2, sizeof(Mirror)};
const Layout kTrigger{kTriggerFields, 1, sizeof(int32_t)};
const Layout kIfState{kIfStateFields, 1, sizeof(int32_t)};

// Entries start with a newline instead of ending with one, so fields can be appended freely and
// the single newline at the end closes the last line.
void serialize(const State &s, Buf &b) {
  b.add(kHeader);
  b.add("\nmodules");
  format_fields(b, &s.modules, kModules);
  b.add("\nsys");
  format_fields(b, &s.sys, kSysCfg);
  b.add("\naccel");
  format_fields(b, &s.accel, kAccel);
  for (int i = 0; i < kPorts; ++i) {
    // Ports are numbered from 1 in the text, so ports[0] is "port 1"; LEDs and interface types are
    // numbered from 0.
    b.addf("\nport %d", i + 1);
    format_fields(b, &s.ports[i], kPort);
  }
  for (int i = 0; i < s.nattached; ++i) {
    b.add("\nif");
    format_fields(b, &s.attached[i], kPPAInterface);
  }
  for (int i = 0; i < s.nmirrors; ++i) {
    b.add("\nmirror");
    format_fields(b, &s.mirrors[i], kMirror);
  }
  for (int i = 0; i < kLeds; ++i) {
    const Led &led = s.leds[i];
    // A negative trigger marks an LED that was not set. It is left out, and fresh_state restores
    // the mark on loading.
    if (led.trigger < 0) continue;
    b.addf("\nled %d", i);
    format_fields(b, &led.trigger, kTrigger);
    // The pointer is dereferenced unchecked, so a stored trigger has to be one that led_layout
    // knows. FAPI_LEDSetAttribute and parse_entry refuse others.
    format_fields(b, &led.attr, *led_layout(led.trigger));
  }
  for (int i = 0; i < kIfTypes; ++i) {
    if (s.ifstate[i] < 0) continue;
    b.addf("\nifstate %d", i);
    format_fields(b, &s.ifstate[i], kIfState);
  }
  b.ch('\n');
}

// " <n>" with 0 <= n < limit.
bool parse_index(const char *&p, const char *end, int limit, int *out) {
  if (p == end || *p++ != ' ') return false;
  int v = 0;
  const char *start = p;
  while (p < end && *p >= '0' && *p <= '9' && p - start < 4) v = v * 10 + (*p++ - '0');
  // At most four digits are taken, so v cannot overflow. In "00012" the 2 stays unread and makes
  // parse_fields fail, as it expects a space there.
  if (p == start || v >= limit) return false;
  *out = v;
  return true;
}

// A name kept as a C text: NUL-terminated within its field, no NUL inside.
bool is_text(const char *field, size_t size) {
  size_t n = strnlen(field, size);
  // No NUL within the field means the name cannot be used as a C string.
  if (n == size) return false;
  for (size_t i = n; i < size; ++i)
    if (field[i]) return false;
  return true;
}

// One entry line (without its newline). False when malformed.
bool parse_entry(const char *p, const char *end, const char *word, size_t wlen, State &s) {
  // The length is compared first, so "if" does not match a line that starts with "ifstate".
  auto is = [&](const char *w) { return wlen == strlen(w) && memcmp(word, w, wlen) == 0; };
  p += wlen;
  int i;
  bool ok;
  if (is("modules")) {
    ok = parse_fields(p, end, &s.modules, kModules);
  } else if (is("sys")) {
    ok = parse_fields(p, end, &s.sys, kSysCfg);
  } else if (is("accel")) {
    ok = parse_fields(p, end, &s.accel, kAccel);
  } else if (is("port")) {
    // The limit is one higher because ports count from 1; 0 is refused separately, before i - 1 is
    // used as an index.
    ok = parse_index(p, end, kPorts + 1, &i) && i >= 1 &&
         parse_fields(p, end, &s.ports[i - 1], kPort);
  } else if (is("if")) {
    if (s.nattached == kMaxAttached) return false;
    // The line is read into the first free slot, which is counted only once the whole record is
    // valid, so a bad line leaves the count as it was.
    PPAInterface &intf = s.attached[s.nattached];
    // Clears padding too, which parse_fields does not write.
    memset(&intf, 0, sizeof intf);
    // Attached names are compared as C texts: one must end within its field.
    ok = parse_fields(p, end, &intf, kPPAInterface) &&
         memchr(intf.ifName, '\0', sizeof intf.ifName) != nullptr;
    if (ok) ++s.nattached;
  } else if (is("mirror")) {
    if (s.nmirrors == kMaxMirrors) return false;
    Mirror &m = s.mirrors[s.nmirrors];
    ok = parse_fields(p, end, &m, kMirror) && is_text(m.capture, kMirrorName) &&
         is_text(m.mirror, kMirrorName);
    if (ok) ++s.nmirrors;
  } else if (is("led")) {
    int32_t trigger = -1;
    // The range has to be tested before led_layout is dereferenced below.
    ok = parse_index(p, end, kLeds, &i) && parse_fields(p, end, &trigger, kTrigger) &&
         trigger >= 0 && trigger < kLedTriggers;
    if (ok) {
      Led &led = s.leds[i];
      // The layout covers only part of the attribute, so bytes from an earlier entry for the same
      // LED would otherwise remain.
      memset(&led.attr, 0, sizeof led.attr);
      led.trigger = trigger;
      ok = parse_fields(p, end, &led.attr, *led_layout(trigger));
    }
  } else if (is("ifstate")) {
    ok = parse_index(p, end, kIfTypes, &i) && parse_fields(p, end, &s.ifstate[i], kIfState);
  } else {
    return false;
  }
  // Anything left after the last field makes the line malformed.
  return ok && p == end;
}

bool parse(const Buf &path, const char *text, size_t n, State &s) {
  const char *end = text + n;
  const char *nl = static_cast<const char *>(memchr(text, '\n', n));
  // A text with no newline is taken as a header alone.
  const char *hend = nl ? nl : end;
  size_t hlen = hend - text;
  if (hlen != strlen(kHeader) || memcmp(text, kHeader, hlen) != 0) {
    size_t plen = strlen(kHeaderPrefix);
    // The version is quoted in the message only when the header holds no NUL, which would cut the
    // text short.
    if (hlen > plen && memcmp(text, kHeaderPrefix, plen) == 0 && !memchr(text, '\0', hlen))
      complain(path.data(), "unsupported state version \"%.*s\"", static_cast<int>(hlen - plen),
               text + plen);
    else
      complain(path.data(), "not a quorvel-sim state file");
    return false;
  }
  int line = 1;
  for (const char *p = nl ? nl + 1 : end; p < end;) {
    ++line;
    const char *eol = static_cast<const char *>(memchr(p, '\n', end - p));
    if (!eol) eol = end;
    // Empty lines and lines starting with # are skipped but still counted. A # later in a line is
    // not a comment.
    if (eol > p && *p != '#') {
      const char *sp = static_cast<const char *>(memchr(p, ' ', eol - p));
      // An entry without a space is all word; its missing fields are then caught by parse_entry.
      size_t wlen = (sp ? sp : eol) - p;
      if (!parse_entry(p, eol, p, wlen, s)) {
        if (memchr(p, '\0', wlen)) wlen = strnlen(p, wlen);
        complain(path.data(), "line %d: bad entry \"%.*s\"", line, static_cast<int>(wlen), p);
        // The first bad entry ends the reading; s then holds the entries before it and must not be
        // taken as a loaded state.
        return false;
      }
    }
    p = eol + 1;
  }
  return true;
}

}  // namespace

void complain(const char *what, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  qvreport::vreport("quorvel-sim", what, 0, fmt, ap);
  va_end(ap);
}

void fresh_state(State &s) {
  // Clears the whole structure, padding and counts included, before the values that are not zero
  // are set.
  memset(&s, 0, sizeof s);
  for (Port &p : s.ports) {
    p.info.linkState = 0;
    p.info.bitRate = 1000;
    p.info.duplexMode = 0;
    p.info.portStatus = 1;
  }
  // Zero is a valid trigger and a valid interface state, so -1 stands for "not set" here and
  // below.
  for (Led &led : s.leds) led.trigger = -1;
  for (int32_t &st : s.ifstate) st = -1;
}

void state_path(Buf &path) {
  path.clear();
  const char *v = getenv("QUORVEL_SIM_STATE");
  // A variable that is set but empty counts as unset, here and in the next two steps. With only
  // HOME=/home/u the path is /home/u/.local/state/quorvel-sim/state.
  if (v && *v) {
    path.add(v);
  } else if ((v = getenv("XDG_STATE_HOME")) && *v) {
    path.addf("%s/quorvel-sim/state", v);
  } else if ((v = getenv("HOME")) && *v) {
    path.addf("%s/.local/state/quorvel-sim/state", v);
  } else {
    // The user id in the name gives each user a path of their own in the shared directory.
    path.addf("/tmp/quorvel-sim-%u/state", static_cast<unsigned>(getuid()));
  }
}

bool parse_state(const char *what, const char *text, size_t n, State &s) {
  Buf name;
  name.add(what);
  // Entries missing from the text keep these starting values; lines only override them.
  fresh_state(s);
  return parse(name, text, n, s);
}

void serialize_state(const State &s, Buf &text) { serialize(s, text); }

// Starts from a fresh state, so a store without a file yet gives true with the defaults. False
// means the read failed or the text was malformed, and s is then not usable.
bool load_state(qvstore::Store &store, const Buf &path, State &s) {
  fresh_state(s);
  char *text;
  size_t n;
  if (store.read(&text, &n, kMaxStateBytes, kHeaderPrefix) != 0) return false;
  if (!text) return true;  // none yet: a fresh gateway
  bool ok = parse(path, text, n, s);
  // The buffer from the store is owned here and released whether or not parsing worked.
  free(text);
  return ok;
}

bool save_state(qvstore::Store &store, const State &s) {
  Buf text;
  // The full text is built in memory before the store is touched, and replace swaps it in as a
  // whole.
  serialize(s, text);
  return store.replace(text.data(), text.size()) == 0;
}

}  // namespace qvsim
