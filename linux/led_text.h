// What the LED class files of sysfs hold, read without touching an LED: the
// trigger list, a number, and whether an interval read back is the one
// written. Kept apart from the files themselves so that tests and fuzzers
// can hand them any text.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "shared_name.h"

namespace qvlinux {

// The intervals that the kernel's netdev trigger takes, in ms; it ignores
// a write of any other.
constexpr int32_t kMinIntervalMs = 5;
constexpr int32_t kMaxIntervalMs = 10000;

// A trigger file ("none [timer] heartbeat": every trigger the LED can take,
// the selected one in brackets; words separated by blanks or line breaks),
// NUL-terminated, which the scan cuts into its words. With `name`: whether
// the list offers it, and whether that one is selected. With `current`:
// the selected trigger's name (NUL-terminated), "" when none is in
// brackets or its name does not fit in `size` - 1 bytes.
void scan_triggers(char *text, const char *name, bool *offered, bool *selected, char *current,
                   size_t size) QV_SHARED_NAME("qv_scan_triggers");

// An attribute file holding one decimal number that fits a long, nothing
// after it: true and *value.
inline bool parse_led_number(const char *text, long *value) {
  char *end;
  *value = strtol(text, &end, 10);
  return end != text && !*end;
}

// Whether `shown`, the interval the trigger reads back after `asked` was
// written, is the kernel's rounding of it: the kernel keeps it in clock
// ticks, rounded up, and shows the ticks in ms, rounded up again. One tick
// is not known to userland, but the reading of the shortest interval
// (`shortest`, shown after kMinIntervalMs was written) is at least one tick
// long, whatever HZ the kernel has.
bool interval_read_back_ok(int32_t asked, long shown, long shortest)
    QV_SHARED_NAME("qv_interval_read_back_ok");

}  // namespace qvlinux
