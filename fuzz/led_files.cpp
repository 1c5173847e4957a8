// What the Linux backend reads from an LED's files in sysfs: the first byte
// picks the trigger looked for in the trigger list (and the room for the
// selected one's name), the rest is the file's content, also read as a
// number file and as the interval shown for one written.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "led_text.h"

namespace {

const char *const kNames[] = {"none",       "timer",       "netdev", "nand-disk", "heartbeat",
                              "default-on", "kbd-numlock", "[",      "]",         "[]",
                              "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size == 0) return -1;
  const char *name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  size_t room = 1 + data[0] / 16;  // 1..16 bytes
  // A private copy, so that a read past the content is caught.
  size_t len = size - 1;
  char *text = static_cast<char *>(malloc(len + 1));
  memcpy(text, data + 1, len);
  text[len] = '\0';

  // The scan cuts its text: each on a copy of its own.
  char *words = static_cast<char *>(malloc(len + 1));
  bool offered, selected;
  char *current = static_cast<char *>(malloc(room));
  memcpy(words, text, len + 1);
  qvlinux::scan_triggers(words, name, &offered, &selected, current, room);
  if (selected && !offered) __builtin_trap();
  if (size_t n = strlen(current)) {
    // A bracketed word of the list, whole, that fits.
    if (n >= room || !memmem(text, len, current, n)) __builtin_trap();
    bool o, s;
    memcpy(words, text, len + 1);
    qvlinux::scan_triggers(words, current, &o, &s, nullptr, 0);
    if (!o || !s) __builtin_trap();
  }
  free(current);
  free(words);

  long value;
  if (qvlinux::parse_led_number(text, &value)) {
    char again[24];
    snprintf(again, sizeof again, "%ld", value);
    long back;
    if (!qvlinux::parse_led_number(again, &back) || back != value) __builtin_trap();
    // The interval shown for each one that may be written, a tick being
    // the shortest shown.
    static const int32_t kAsked[] = {qvlinux::kMinIntervalMs, 100, qvlinux::kMaxIntervalMs};
    for (int32_t asked : kAsked) {
      bool ok = qvlinux::interval_read_back_ok(asked, value, value);
      if (ok && value < asked) __builtin_trap();
    }
  }
  free(text);
  return 0;
}
