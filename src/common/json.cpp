#include "common/json.h"

#include <stdio.h>
#include <string.h>

#include "common/out.h"

namespace qv::json {

namespace {

bool active = false;
bool usage_error = false;
int line_number = 0;
bool any_object = false;

// The open command object, and whether each open bracket has a member yet.
bool object_open = false;
bool object_failed = false;
bool object_help = false;
size_t failure_from = 0;
constexpr int kDepth = 4;
bool has_member[kDepth];
int depth = 0;

void member(const char *key) {
  if (has_member[depth]) out::raw(",");
  has_member[depth] = true;
  if (key) out::rawf("\"%s\":", key);
}

// The length of the UTF-8 sequence at `s` (at most `left` bytes), 0 when
// it is not one.
unsigned utf8_length(const unsigned char *s, size_t left) {
  unsigned char c = s[0];
  unsigned n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
  if (c < 0xc2 || c > 0xf4 || n > left) return 0;
  for (unsigned i = 1; i < n; i++)
    if ((s[i] & 0xc0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if ((c == 0xe0 && s[1] < 0xa0) || (c == 0xed && s[1] > 0x9f) || (c == 0xf0 && s[1] < 0x90) ||
      (c == 0xf4 && s[1] > 0x8f))
    return 0;
  return n;
}

// A JSON string of `n` bytes: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 replaced by U+FFFD.
void string(const char *text, size_t n) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  char buf[80];
  size_t used = 0;
  buf[used++] = '"';
  for (size_t i = 0; i < n;) {
    if (used > sizeof buf - 8) {
      buf[used] = '\0';
      out::raw(buf);
      used = 0;
    }
    unsigned char c = s[i];
    if (c >= 0x80) {
      unsigned len = utf8_length(s + i, n - i);
      if (len == 0) {
        memcpy(buf + used, "\\ufffd", 6);
        used += 6;
        i++;
      } else {
        memcpy(buf + used, s + i, len);
        used += len;
        i += len;
      }
      continue;
    }
    i++;
    if (c == '"' || c == '\\') {
      buf[used++] = '\\';
      buf[used++] = static_cast<char>(c);
    } else if (c == '\n') {
      buf[used++] = '\\';
      buf[used++] = 'n';
    } else if (c == '\t') {
      buf[used++] = '\\';
      buf[used++] = 't';
    } else if (c < 0x20 || c == 0x7f) {
      used += static_cast<size_t>(snprintf(buf + used, 7, "\\u%04x", c));
    } else {
      buf[used++] = static_cast<char>(c);
    }
  }
  buf[used++] = '"';
  buf[used] = '\0';
  out::raw(buf);
}

}  // namespace

bool on() { return active; }

void start() {
  active = true;
  any_object = false;
  out::keep(true);
  out::raw("[");
}

void finish() {
  end();
  out::raw("]\n");
  active = false;
  out::keep(false);
}

void set_line(int n) { line_number = n; }

void begin(const char *subcommand, const char *command) {
  if (!active) return;
  end();
  if (any_object) out::raw(",");
  any_object = true;
  out::raw("{");
  object_open = true;
  object_failed = object_help = false;
  failure_from = 0;
  depth = 0;
  has_member[0] = false;
  out::forget();
  if (line_number > 0) num("line", line_number);
  if (subcommand) str("subcommand", subcommand);
  if (command) str("command", command);
}

void end() {
  if (!object_open) return;
  depth = 0;
  if (object_help)
    text("help", 0);
  else if (object_failed)
    text("error", failure_from);
  out::raw("}");
  object_open = false;
  out::forget();
}

void num(const char *key, int64_t value) {
  if (!object_open) return;
  member(key);
  out::rawf("%lld", static_cast<long long>(value));
}

void unum(const char *key, uint64_t value) {
  if (!object_open) return;
  member(key);
  out::rawf("%llu", static_cast<unsigned long long>(value));
}

void str(const char *key, const char *value) {
  if (!object_open) return;
  member(key);
  string(value, strlen(value));
}

void flag(const char *key, bool value) {
  if (!object_open) return;
  member(key);
  out::raw(value ? "true" : "false");
}

void open(const char *key, char bracket) {
  if (!object_open || depth + 1 >= kDepth) return;
  member(key);
  char text[2] = {bracket, '\0'};
  out::raw(text);
  has_member[++depth] = false;
}

void close(char bracket) {
  if (!object_open || depth == 0) return;
  char text[2] = {bracket == '{' ? '}' : ']', '\0'};
  out::raw(text);
  depth--;
}

void result(int32_t status, bool ok) {
  num("result", status);
  if (!ok) failed();
  mark();
}

void failed() { object_failed = true; }
void mark() { failure_from = out::kept_size(); }
void help() { object_help = true; }

void text(const char *key, unsigned long from) {
  if (!object_open) return;
  const char *s = out::kept(from);
  size_t n = out::kept_size() - (s - out::kept(0));
  while (n > 0 && *s == '\n') s++, n--;
  while (n > 0 && s[n - 1] == '\n') n--;
  member(key);
  string(s, n);
}

bool usage_seen() { return usage_error; }
void new_run() { usage_error = false; }

}  // namespace qv::json

namespace qv {

End usage(End end) {
  json::usage_error = true;
  json::failed();
  return end;
}

}  // namespace qv
