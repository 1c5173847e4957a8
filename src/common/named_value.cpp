/*
 * Turns an option word into a number by searching the help text itself, falling back to atoi32,
 * and reports words without digits through the kept JSON messages.
 */
#include "common/named_value.h"

#include <stdarg.h>

#include "common/json.h"
#include "common/text.h"

namespace qv {

namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

void keep(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  json::keep(fmt, ap);
  va_end(ap);
}

}  // namespace

int32_t named_value(const char *word, const char *names, const char *&unread) {
  // Each name where it begins; the help texts write the names in capitals.
  for (const char *p = names; *word != '\0' && *p != '\0'; p++) {
    // Names match only from their first character: otherwise "beat" would match the tail of
    // "HEARTBEAT = 4" and give 4.
    if (p != names && is_name_char(p[-1])) continue;
    const char *w = word, *q = p;
    while (*w != '\0' && is_name_char(*q) && upper(*w) == *q) w++, q++;
    // The whole word, and the whole name: "NAME = number".
    if (*w == '\0' && q[0] == ' ' && q[1] == '=' && q[2] == ' ' && q[3] >= '0' && q[3] <= '9') {
      unread = nullptr;
      return atoi32(q + 3);
    }
  }
  unread = reads_digits(word) ? nullptr : word;
  return atoi32(word);
}

void warn_unread(unsigned long from, const char *letters, const char *const *unread, unsigned n) {
  // Taken before the loop adds messages, so a `from` of ~0 is lowered to here and the warning
  // holds just the new ones; with none added, no warning is written.
  unsigned long at = json::kept();
  for (unsigned i = 0; i < n; i++)
    if (unread[i]) keep("-%c %s: neither a name nor a number, read as 0\n", letters[i], unread[i]);
  if (from > at) from = at;
  if (from < json::kept()) json::text("warning", from);
}

}  // namespace qv
