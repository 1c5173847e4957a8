#include "common/named_value.h"

#include <stdarg.h>

#include "common/json.h"
#include "common/text.h"

namespace qv {

namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

unsigned lower(char c) {
  unsigned u = static_cast<unsigned char>(c);
  return u - 'A' < 26 ? u + ('a' - 'A') : u;
}

// Whether the `n` bytes at `name` are the whole of `word`, regardless of
// the case of ASCII letters.
bool is_name(const char *name, unsigned n, const char *word) {
  for (unsigned i = 0; i < n; i++, word++)
    if (*word == '\0' || lower(name[i]) != lower(*word)) return false;
  return *word == '\0';
}

void keep(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  json::keep(fmt, ap);
  va_end(ap);
}

}  // namespace

int32_t named_value(const char *word, const char *names, bool &unread) {
  for (const char *p = names; *p != '\0';) {
    if (!is_name_char(*p)) {
      p++;
      continue;
    }
    const char *name = p;
    while (is_name_char(*p)) p++;
    // "NAME = number"
    if (p[0] == ' ' && p[1] == '=' && p[2] == ' ' && p[3] >= '0' && p[3] <= '9' &&
        is_name(name, static_cast<unsigned>(p - name), word)) {
      unread = false;
      return atoi32(p + 3);
    }
  }
  unread = !reads_digits(word);
  return atoi32(word);
}

void warn_unread(char letter, const char *word) {
  keep("-%c %s: neither a name nor a number, read as 0\n", letter, word);
}

}  // namespace qv
