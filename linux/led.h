// Setting an LED of the configuration's LED map through the LED class in
// sysfs; shared by the LED operation and the interface-state reactions.
#pragma once

#include <stdint.h>

namespace qvlinux {

struct LedSetting {
  int32_t trigger;     // LED_TRIGGER_NONE .. LED_TRIGGER_DEFAULT
  uint32_t level;      // 0..255, scaled to the LED's max_brightness
  int32_t delay_on;    // ms, TIMER; 0: 100
  int32_t delay_off;   // ms, TIMER; 0: 100
  uint16_t mode;       // NETDEV: LINK 1, RX 2, TX 4
  int32_t interval;    // ms, NETDEV
  const char *device;  // NETDEV
};

// Sets LED type `led` (0..32) as `s` says: 0, or -ENODEV for an LED type
// the configuration does not map, -ENOENT for a mapped LED the kernel does
// not have, -EINVAL for a trigger the LED does not offer or values out of
// range, or the kernel's errno of a write or the read-back.
int set_led(int32_t led, const LedSetting &s);

// What an LED shows: its trigger, brightness and the attribute files of a
// timer or netdev trigger, to put it back after a change that must not
// stay.
struct LedState {
  char name[64];  // the LED class device, as the configuration named it then
  char trigger[64];
  long brightness;
  char value[5][24];  // the trigger's attribute files, in the order written
};

// 0, or as set_led for an LED that is not mapped or not there.
int save_led(int32_t led, LedState *state);
// Puts the LED back as `state` says: 0 or the kernel's errno of a write.
int restore_led(LedState &state);

}  // namespace qvlinux
