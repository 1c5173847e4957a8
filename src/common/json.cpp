#include "common/json.h"

#include <stdio.h>
#include <string.h>

#include "common/out.h"

namespace qv::json {

namespace {

constexpr int kDepth = 4;

// Everything of the document being written, in one place.
struct State {
  bool active;
  bool usage_error;
  bool platform_failed;
  bool any_object;
  bool object_open;  // a command's object
  bool object_failed;
  bool object_help;
  int8_t depth;  // brackets open inside the object
  bool has_member[kDepth];
  int line_number;
  size_t failure_from;
};
State s;

void member(const char *key) {
  if (s.has_member[s.depth]) out::raw(",");
  s.has_member[s.depth] = true;
  if (key) out::rawf("\"%s\":", key);
}

// The length of the UTF-8 sequence at `p` (at most `left` bytes), 0 when
// it is not one: no overlong form, no surrogate, nothing past U+10FFFF.
unsigned utf8_length(const unsigned char *p, size_t left) {
  unsigned c = p[0];
  unsigned n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
  if (c < 0xc2 || c > 0xf4 || n > left) return 0;
  // The second byte's range: narrower after E0, ED, F0 and F4.
  unsigned lo = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
  unsigned hi = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
  if (p[1] < lo || p[1] > hi) return 0;
  for (unsigned i = 2; i < n; i++)
    if ((p[i] & 0xc0) != 0x80) return 0;
  return n;
}

// A JSON string of `n` bytes: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 replaced by U+FFFD. Runs of bytes that
// need nothing are written in one piece.
void string(const char *text, size_t n) {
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
    if (p > run) out::rawf("%.*s", static_cast<int>(p - run), reinterpret_cast<const char *>(run));
    if (p == end) break;
    unsigned c = *p++;
    if (c >= 0x80)
      out::raw("\\ufffd");
    else if (c == '\n')
      out::raw("\\n");
    else if (c == '\t')
      out::raw("\\t");
    else if (c == '"' || c == '\\')
      out::rawf("\\%c", c);
    else
      out::rawf("\\u%04x", c);
  }
  out::raw("\"");
}

}  // namespace

bool on() { return s.active; }

void start() {
  s.active = true;
  s.any_object = false;
  out::keep(true);
  out::raw("[");
}

void finish() {
  end();
  out::raw("]\n");
  s.active = false;
  out::keep(false);
}

void set_line(int n) { s.line_number = n; }

void begin(const char *subcommand, const char *command) {
  if (!s.active) return;
  end();
  out::raw(s.any_object ? ",{" : "{");
  s.any_object = s.object_open = true;
  s.object_failed = s.object_help = false;
  s.failure_from = 0;
  s.depth = 0;
  s.has_member[0] = false;
  out::forget();
  if (s.line_number > 0) num("line", s.line_number);
  if (subcommand) str("subcommand", subcommand);
  if (command) str("command", command);
}

void end(const char *fallback) {
  if (!s.object_open) return;
  s.depth = 0;
  if (s.object_help || s.object_failed) {
    const char *p = out::kept(s.failure_from);
    while (*p == '\n') p++;
    if (*p == '\0' && fallback && !s.object_help) {
      out::forget();
      out::line(fallback);
      s.failure_from = 0;
    }
    text(s.object_help ? "help" : "error", s.failure_from);
  }
  out::raw("}");
  s.object_open = false;
  out::forget();
}

void num(const char *key, int32_t value) {
  if (!s.object_open) return;
  member(key);
  out::rawf("%d", static_cast<int>(value));
}

void unum(const char *key, uint64_t value) {
  if (!s.object_open) return;
  member(key);
  out::rawf("%llu", static_cast<unsigned long long>(value));
}

void str(const char *key, const char *value) {
  if (!s.object_open) return;
  member(key);
  string(value, strlen(value));
}

void flag(const char *key, bool value) {
  if (!s.object_open) return;
  member(key);
  out::raw(value ? "true" : "false");
}

void open(const char *key, char bracket) {
  if (!s.object_open || s.depth + 1 >= kDepth) return;
  member(key);
  out::rawf("%c", bracket);
  s.has_member[++s.depth] = false;
}

void close(char bracket) {
  if (!s.object_open || s.depth == 0) return;
  out::rawf("%c", bracket == '{' ? '}' : ']');
  s.depth--;
}

void result(int32_t status, bool ok) {
  num("result", status);
  if (!ok) {
    failed();
    s.platform_failed = true;
  }
  mark();
}

void result(int32_t status) { result(status, status == 0); }

void failed() { s.object_failed = true; }
void mark() { s.failure_from = out::kept_size(); }
void help() {
  s.object_help = true;
  s.failure_from = 0;
}

void text(const char *key, unsigned long from) {
  if (!s.object_open) return;
  const char *p = out::kept(from);
  const char *end = out::kept(out::kept_size());
  while (p < end && *p == '\n') p++;
  while (end > p && end[-1] == '\n') end--;
  member(key);
  string(p, end - p);
}

int program_status(int status) {
  if (!s.usage_error || (s.platform_failed && status != 0)) return status;
  return 2;
}

void new_run() { s.usage_error = s.platform_failed = false; }

void error_object(const char *text) {
  begin(nullptr, nullptr);
  str("error", text);
  end();
}

}  // namespace qv::json

namespace qv {

End::Code usage(End end) {
  json::s.usage_error = true;
  json::failed();
  return end;
}

}  // namespace qv
