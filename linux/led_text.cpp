// What the LED class files hold: see led_text.h.
#include "led_text.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace qvlinux {

namespace {

bool separator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\0'; }

// Calls `each(word, length, selected)` on each word of the list, the
// brackets of the selected one left out.
template <typename F>
void each_trigger(const char *text, size_t len, F each) {
  const char *end = text + len;
  for (const char *p = text; p < end;) {
    while (p < end && separator(*p)) ++p;
    const char *word = p;
    while (p < end && !separator(*p)) ++p;
    size_t n = static_cast<size_t>(p - word);
    if (n == 0) continue;
    bool bracket = n >= 2 && word[0] == '[' && word[n - 1] == ']';
    if (bracket)
      each(word + 1, n - 2, true);
    else
      each(word, n, false);
  }
}

}  // namespace

void find_trigger(const char *text, size_t len, const char *name, bool *offered, bool *selected) {
  *offered = *selected = false;
  size_t n = strlen(name);
  each_trigger(text, len, [&](const char *word, size_t m, bool bracket) {
    if (m == n && memcmp(word, name, n) == 0) {
      *offered = true;
      *selected = *selected || bracket;
    }
  });
}

bool selected_trigger(const char *text, size_t len, char *out, size_t size) {
  bool found = false;
  each_trigger(text, len, [&](const char *word, size_t m, bool bracket) {
    if (!bracket || found || m == 0 || m >= size) return;
    memcpy(out, word, m);
    out[m] = '\0';
    found = true;
  });
  return found;
}

bool parse_led_number(const char *text, long *value) {
  const char *digits = text[0] == '-' ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  char *end;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (errno != 0 || *end) return false;
  *value = v;
  return true;
}

bool interval_read_back_ok(int32_t asked, long shown, long shortest) {
  if (shown == asked) return true;
  // Rounded up to whole ticks and up again to whole ms: less than one tick
  // and one ms above, and one tick is at most the shortest interval shown.
  return shown > asked && shortest >= kMinIntervalMs && shown - asked <= shortest;
}

}  // namespace qvlinux
