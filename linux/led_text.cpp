// What the LED class files hold: see led_text.h.
#include "led_text.h"

#include <string.h>

namespace qvlinux {

void scan_triggers(char *text, const char *name, bool *offered, bool *selected, char *current,
                   size_t size) {
  if (offered) *offered = *selected = false;
  if (current && size) *current = '\0';
  char *save;
  for (char *w = strtok_r(text, " \t\n", &save); w; w = strtok_r(nullptr, " \t\n", &save)) {
    size_t n = strlen(w);
    // The selected one is in brackets.
    bool bracket = n >= 2 && w[0] == '[' && w[n - 1] == ']';
    if (bracket) {
      w[n - 1] = '\0';
      ++w;
      n -= 2;
    }
    if (name && !strcmp(w, name)) {
      *offered = true;
      *selected = *selected || bracket;
    }
    if (current && bracket && !*current && n < size) memcpy(current, w, n + 1);
  }
}

bool interval_read_back_ok(int32_t asked, long shown, long shortest) {
  if (shown == asked) return true;
  // Rounded up to whole ticks and up again to whole ms: less than one tick
  // and one ms above, and one tick is at most the shortest interval shown.
  return shown > asked && shortest >= kMinIntervalMs && shown - asked <= shortest;
}

}  // namespace qvlinux
