#include "common/json.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "common/backend.h"
#include "common/out.h"
#include "common/prom.h"

namespace qv::json {

namespace {

// The messages of one command. Help screens are the longest (under 2 KiB);
// past the bound the oldest lines make way for the newest, which tell how
// the command ended.
constexpr size_t kKeptMax = 4096;

// Everything of the document being written, in one place.
struct State {
  bool active;
  bool quiet;  // the metrics mode: no document, the values go to common/prom.h
  bool usage_error;
  bool platform_failed;
  bool object_open;  // a command's object
  bool object_failed;
  bool object_help;
  bool object_text;    // the object has a text of the messages already
  bool object_result;  // the platform was called for the object
  // Why the platform failed, kept when its status was reported: a later
  // call of the same command (a read-back) must not take it away.
  char reason[512];
  // A value was written at the present level (the document's array, an
  // object or a nested one), so the next one needs a comma. Nested levels
  // are always closed before their parent, so one flag serves them all.
  bool comma;
  unsigned long long line_number;
  // Places in the messages are counts of bytes kept since the object began
  // (or, before one begins, since the last one ended): `kept` holds those
  // from `dropped` on, `kept_len` of them.
  size_t failure_from;
  size_t before_object;  // kept before the object began
  size_t dropped;
  size_t kept_len;
  char kept[kKeptMax];
};
State s;

// Starts a value: the comma before it and, unless it is an element of an
// array, its key. False outside a command's object.
bool member(const char *key) {
  if (!s.object_open || s.quiet) return false;
  // One format either way: its comma is skipped before the first value.
  const char *format = key ? ",\"%s\":" : ",";
  out::raw(format + !s.comma, key);
  s.comma = true;
  return true;
}

// A member whose value `fmt` writes from `value` (if it uses it). Out of
// line: the number writers each only pick their format.
[[gnu::noinline]] void put(const char *key, const char *fmt, unsigned long long value) {
  if (member(key)) out::raw(fmt, value);
}

}  // namespace

unsigned utf8_length(const unsigned char *p, size_t left) {
  static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // by length
  unsigned c = p[0];
  unsigned n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
  if (c < 0xc2 || c > 0xf4 || n > left) return 0;
  unsigned code = c & (0x7f >> n);
  for (unsigned i = 1; i < n; i++) {
    if ((p[i] & 0xc0) != 0x80) return 0;
    code = code << 6 | (p[i] & 0x3f);
  }
  if (code < kLeast[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return n;
}

namespace {

// A JSON string of `n` bytes: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 replaced by U+FFFD. Runs of bytes that
// need nothing are written in one piece.
void string(const char *text, size_t n) {
  // The escapes written with a letter: \" \\ \n \t.
  static constexpr char kNamed[] = "\"\\\n\t";
  static constexpr char kLetters[] = "\"\\nt";
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned char *end = p + n;
  out::raw("\"");
  for (;;) {
    const unsigned char *run = p;
    for (unsigned len; p < end; p += len) {
      unsigned c = *p;
      len = c >= 0x80 ? utf8_length(p, end - p) : c >= 0x20 && c != 0x7f && c != '"' && c != '\\';
      if (len == 0) break;
    }
    out::raw("%.*s", static_cast<int>(p - run), reinterpret_cast<const char *>(run));
    if (p == end) break;
    unsigned c = *p++;
    unsigned named = 0;
    while (named < 4 && static_cast<unsigned char>(kNamed[named]) != c) named++;
    if (named < 4)
      out::raw("\\%c", kLetters[named]);
    else
      out::raw("\\u%04x", c >= 0x80 ? 0xfffd : c);
  }
  out::raw("\"");
}

void clear() { s.kept_len = s.dropped = 0; }

// The place of the byte counted `at` among those still kept.
[[gnu::noinline]] const char *place(unsigned long at) {
  at = at > s.dropped ? at - s.dropped : 0;
  return s.kept + (at < s.kept_len ? at : s.kept_len);
}

}  // namespace

bool keep(const char *fmt, va_list ap) {
  if (!s.active) return false;
  va_list again;
  va_copy(again, ap);
  size_t room = kKeptMax - s.kept_len;
  int n = vsnprintf(s.kept + s.kept_len, room, fmt, ap);
  if (n > 0 && static_cast<size_t>(n) >= room) {
    // The oldest whole lines make way; a message longer than the bound
    // keeps its beginning.
    size_t drop = s.kept_len + n - (kKeptMax - 1);
    if (drop > s.kept_len) drop = s.kept_len;
    while (drop < s.kept_len && s.kept[drop - 1] != '\n') drop++;
    memmove(s.kept, s.kept + drop, s.kept_len - drop);
    s.kept_len -= drop;
    s.dropped += drop;
    room = kKeptMax - s.kept_len;
    vsnprintf(s.kept + s.kept_len, room, fmt, again);
  }
  va_end(again);
  if (n > 0) s.kept_len += static_cast<size_t>(n) < room ? n : room - 1;
  return true;
}

void start(bool on, bool metrics) {
  new_run();
  if (!on) return;
  s.active = true;
  s.quiet = metrics;
  s.comma = false;
  clear();
  if (metrics)
    prom::start();
  else
    out::raw("[");
}

void finish() {
  if (!s.active) return;
  end();
  if (s.quiet)
    prom::finish();
  else
    out::raw("]\n");
  s.active = false;
}

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end();
  prom::begin(subcommand, command);
  if (!s.quiet) out::raw(s.comma ? ",{" : "{");
  s.comma = false;
  s.object_open = true;
  s.object_failed = s.object_help = s.object_text = s.object_result = false;
  s.reason[0] = '\0';
  // What the command printed before its object began (a word it passed
  // over, say) is the object's too: part of its error or help, or else its
  // warning unless it has a text of its own.
  s.failure_from = 0;
  s.before_object = kept();
  if (s.line_number > 0) unum("line", s.line_number);
  if (subcommand) str("subcommand", subcommand);
  if (command) str("command", command);
}

void end(const char *fallback) {
  if (!s.object_open) return;
  if (s.object_help)
    text("help", s.failure_from);
  else if (s.object_failed)
    text("error", s.failure_from, fallback);
  else if (s.before_object > 0 && !s.object_text)
    span("warning", 0, s.before_object);
  // Why the platform failed, when the backend says so: as it said it when
  // the failed status was reported, else after the command's last call.
  const char *why = s.reason[0] ? s.reason : backend::reason();
  if (s.object_failed && s.object_result && why) str("reason", why);
  close('{');
  prom::end(s.object_failed);
  s.object_open = false;
  clear();
}

void num(const char *key, int32_t value) {
  prom::number(key, static_cast<int64_t>(value), true);
  put(key, "%lld", static_cast<long long>(value));
}

void unum(const char *key, uint64_t value) {
  prom::number(key, value, false);
  put(key, "%llu", value);
}

void str(const char *key, const char *value) {
  prom::text(key, value);
  if (member(key)) string(value, strlen(value));
}

void flag(const char *key, bool value) { put(key, value ? "true" : "false", 0); }

void open(const char *key, char bracket) {
  prom::nest(1);
  if (!member(key)) return;
  out::raw("%c", bracket);
  s.comma = false;
}

// In ASCII, '}' and ']' stand two places after '{' and '['.
void close(char bracket) {
  prom::nest(-1);
  if (!s.object_open || s.quiet) return;
  out::raw("%c", bracket + 2);
  s.comma = true;
}

void result(int32_t status, bool ok) {
  num("result", status);
  s.object_result = true;
  prom::result();
  if (!ok) {
    failed();
    s.platform_failed = true;
    const char *why = s.reason[0] ? nullptr : backend::reason();
    if (why) snprintf(s.reason, sizeof s.reason, "%s", why);
  }
  mark();
}

void result(int32_t status) { result(status, status == 0); }

void failed() { s.object_failed = true; }
void mark() { s.failure_from = kept(); }
void help() {
  s.object_help = true;
  s.failure_from = 0;
}

void forget() { clear(); }

void text(const char *key, unsigned long from, const char *fallback) {
  span(key, from, kept(), fallback);
}

void span(const char *key, unsigned long from, unsigned long to, const char *fallback) {
  const char *p = place(from);
  const char *end = place(to);
  while (p < end && *p == '\n') p++;
  while (end > p && end[-1] == '\n') end--;
  if (p == end && fallback) {
    p = fallback;
    end = p + strlen(p);
  }
  if (member(key)) string(p, end - p);
  s.object_text = true;
}

unsigned long kept() { return s.dropped + s.kept_len; }

int program_status(int status) {
  if (!s.usage_error || (s.platform_failed && status != 0)) return status;
  return 2;
}

void new_run(unsigned long long line) {
  s.usage_error = s.platform_failed = false;
  s.line_number = line;
  clear();
}

// However long the text, the reason fits beside its beginning.
void error_object(const char *text, int error) {
  if (!s.active) return;
  begin(nullptr, nullptr);
  failed();
  errno = error;  // "%m": its text
  out::format(error ? "%.*s: %m" : "%.*s", static_cast<int>(kKeptMax / 2), text);
  end();
}

}  // namespace qv::json

namespace qv {

int usage(int status) {
  json::s.usage_error = true;
  json::failed();
  return status;
}

}  // namespace qv
