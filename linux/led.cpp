// LEDs: the LED class in sysfs, /sys/class/leds/<name>: its trigger,
// brightness and max_brightness files and the attribute files that the
// selected trigger adds (timer: delay_on, delay_off; netdev: device_name,
// link, rx, tx, interval).
#include "led.h"

#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "conf.h"
#include "led_text.h"
#include "ops.h"
#include "reason.h"
#include "sysfs.h"

namespace qvlinux {

namespace {

// The kernel's trigger of each trigger type.
const char kTrigger[][11] = {"none", "timer", "netdev", "nand-disk", "heartbeat", "default-on"};

constexpr int32_t kDefaultDelayMs = 100;

class LedFiles {
 public:
  explicit LedFiles(const char *name) : name_(name) {}

  int path(const char *file) {
    return qvsysfs::make_path(path_, sizeof path_, "/sys/class/leds/%s/%s", name_, file);
  }
  int write(const char *file, const char *value) {
    int r = path(file);
    return r != 0 ? r : qvsysfs::write_value(path_, value);
  }
  int write_number(const char *file, long value) {
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return write(file, text);
  }
  // The file's value, which must be one decimal number.
  int read_number(const char *file, long *value) {
    char text[24];
    int r = path(file);
    if (r == 0) r = qvsysfs::read_value(path_, text, sizeof text);
    if (r < 0) return r;
    return parse_led_number(text, value) ? 0 : -EIO;
  }
  // Whether the file holds exactly `value`.
  int check(const char *file, const char *value) {
    char text[IFNAMSIZ + 8];
    int r = path(file);
    if (r == 0) r = qvsysfs::read_value(path_, text, sizeof text);
    if (r < 0) return r;
    return strcmp(text, value) ? -EIO : 0;
  }
  int check_number(const char *file, long value) {
    long v;
    int r = read_number(file, &v);
    return r != 0 ? r : v != value ? -EIO : 0;
  }

  // The trigger file, which may be longer than a page, scanned as
  // scan_triggers() does.
  int triggers(const char *name, bool *offered, bool *selected, char *current = nullptr,
               size_t size = 0) {
    int r = path("trigger");
    if (r != 0) return r;
    for (size_t cap = 4096; cap <= 256 * 1024; cap *= 4) {
      char *text = static_cast<char *>(malloc(cap));
      if (!text) return -ENOMEM;
      r = qvsysfs::read_value(path_, text, cap);
      if (r >= 0) scan_triggers(text, name, offered, selected, current, size);
      free(text);
      if (r != -EOVERFLOW) return r < 0 ? r : 0;
    }
    return -EOVERFLOW;
  }
  int check_trigger(const char *name) {
    bool offered, selected;
    int r = triggers(name, &offered, &selected);
    return r != 0 ? r : selected ? 0 : -EIO;
  }
  // The file's text as it is, for writing it back.
  int read_text(const char *file, char *out, size_t size) {
    int r = path(file);
    if (r == 0) r = qvsysfs::read_value(path_, out, size);
    return r < 0 ? r : 0;
  }

 private:
  const char *name_;
  char path_[kPathSize];
};

// n / 255, rounded toward zero, in 16-bit steps: 32-bit divisions only,
// none of the 64-bit division routine's kilobyte. The quotient fits a long
// for every n that scaled() forms.
long div255(int64_t n) {
  uint64_t u = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  uint32_t q = 0, r = 0;
  for (int shift = 48; shift >= 0; shift -= 16) {
    r = r << 16 | static_cast<uint32_t>(u >> shift & 0xffff);
    q = q << 16 | r / 255;
    r %= 255;
  }
  return n < 0 ? -static_cast<long>(q) : static_cast<long>(q);
}

// 0..255 onto 0..max, rounded; a level above 0 lights the LED however few
// steps it has.
long scaled(uint32_t level, long max) {
  long v = div255(static_cast<int64_t>(level) * max + 127);
  return level > 0 && v == 0 ? 1 : v;
}

int set_netdev(LedFiles &f, const LedSetting &s) {
  int r = f.write("device_name", s.device);
  if (r == 0) r = f.check("device_name", s.device);
  static const struct {
    char file[5];
    uint8_t bit;
  } kModes[] = {{"link", 1}, {"rx", 2}, {"tx", 4}};
  for (const auto &m : kModes) {
    const char *v = s.mode & m.bit ? "1" : "0";
    if (r == 0) r = f.write(m.file, v);
    if (r == 0) r = f.check(m.file, v);
  }
  if (r == 0) r = f.write_number("interval", s.interval);
  // The kernel keeps the interval in clock ticks, rounded up (at 24 Hz,
  // 100 ms reads back as 125 ms): where it shows another, the shortest
  // interval it takes bounds one tick.
  long shown, shortest = 0;
  if (r == 0) r = f.read_number("interval", &shown);
  if (r == 0 && shown != s.interval) {
    r = f.write_number("interval", kMinIntervalMs);
    if (r == 0) r = f.read_number("interval", &shortest);
    if (r == 0) r = f.write_number("interval", s.interval);
    if (r == 0) r = f.read_number("interval", &shown);
  }
  if (r == 0 && !interval_read_back_ok(s.interval, shown, shortest)) r = -EINVAL;
  return r;
}

// The attribute files of the timer and netdev triggers that an LED's
// state keeps, in the order they are written (netdev's interval after its
// device and modes).
struct TriggerFiles {
  char trigger[7];
  char file[5][12];
};
const TriggerFiles kTriggerFiles[] = {
    {"timer", {"delay_on", "delay_off"}},
    {"netdev", {"device_name", "link", "rx", "tx", "interval"}},
};
static_assert(sizeof kTriggerFiles[0].file / sizeof kTriggerFiles[0].file[0] ==
              sizeof LedState::value / sizeof LedState::value[0]);

// Reads or writes back the kept attribute files of the state's trigger.
int kept_files(LedFiles &f, LedState &state, bool write) {
  int r = 0;
  for (const TriggerFiles &t : kTriggerFiles) {
    if (strcmp(t.trigger, state.trigger)) continue;
    for (size_t i = 0; r == 0 && i < sizeof t.file / sizeof t.file[0] && t.file[i][0]; ++i)
      r = write ? f.write(t.file[i], state.value[i])
                : f.read_text(t.file[i], state.value[i], sizeof state.value[i]);
  }
  return r;
}

}  // namespace

int save_led(int32_t led, LedState *state) {
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (led < 0 || led >= kLeds || !c->led[led][0]) return -ENODEV;
  memset(state, 0, sizeof *state);
  static_assert(sizeof state->name == kNameSize);
  memcpy(state->name, c->led[led], kNameSize);
  LedFiles f(state->name);
  r = f.triggers(nullptr, nullptr, nullptr, state->trigger, sizeof state->trigger);
  // No trigger in brackets: none.
  if (r == 0 && !state->trigger[0]) memcpy(state->trigger, "none", 5);
  if (r == 0) r = f.read_number("brightness", &state->brightness);
  return r == 0 ? kept_files(f, *state, false) : r;
}

int restore_led(LedState &state) {
  LedFiles f(state.name);
  bool none = !strcmp(state.trigger, "none");
  // A trigger takes its level from the brightness it finds: a blinking
  // LED caught dark gets its maximum.
  long level = state.brightness;
  int r = !none && level == 0 ? f.read_number("max_brightness", &level) : 0;
  if (r == 0) r = f.write("trigger", "none");
  if (r == 0) r = f.write_number("brightness", level);
  if (r == 0 && !none) r = f.write("trigger", state.trigger);
  return r == 0 ? kept_files(f, state, true) : r;
}

int set_led(int32_t led, const LedSetting &s) {
  // The LED class in sysfs.
  const Config *c;
  int r = config(&c);
  if (r != 0) return r;
  if (led < 0 || led >= kLeds || !c->led[led][0]) {
    qvreport::fail("LED %d: no led line in %s", static_cast<int>(led), config_path());
    return -ENODEV;
  }
  if (s.trigger < LED_TRIGGER_NONE || s.trigger > LED_TRIGGER_DEFAULT || s.level > 255)
    return said(-EINVAL, c->led[led], "trigger 0..5, brightness 0..255");
  LedFiles f(c->led[led]);
  const char *trigger = kTrigger[s.trigger];

  // Everything is checked before the LED is touched.
  long max;
  r = f.read_number("max_brightness", &max);  // -ENOENT: no such LED
  if (r != 0) return said(r, c->led[led], "/sys/class/leds");
  long level = scaled(s.level, max);
  // Writing 0 to brightness would end any trigger: a trigger needs a level.
  if (s.trigger != LED_TRIGGER_NONE && level == 0)
    return said(-EINVAL, c->led[led], "a trigger needs a brightness above 0");
  bool offered, selected;
  r = f.triggers(trigger, &offered, &selected);
  if (r != 0) return r;
  if (!offered) return said(-EINVAL, c->led[led], trigger);  // as the kernel answers a write of it
  int32_t on = s.delay_on ? s.delay_on : kDefaultDelayMs;
  int32_t off = s.delay_off ? s.delay_off : kDefaultDelayMs;
  if (s.trigger == LED_TRIGGER_TIMER && (on < 0 || off < 0))
    return said(-EINVAL, c->led[led], "negative delay");
  if (s.trigger == LED_TRIGGER_NETDEV) {
    // The kernel ignores a write of any other interval.
    if (s.mode == 0 || s.mode > 7 || s.interval < kMinIntervalMs || s.interval > kMaxIntervalMs)
      return said(-EINVAL, c->led[led], "netdev mode 1..7, interval 5..10000 ms");
    // The kernel takes any name and waits for it to appear.
    if (!s.device || if_nametoindex(s.device) == 0)
      return said(-ENODEV, s.device ? s.device : "", "netdev");
  }

  // Off and without a trigger, then set to the level: the triggers take
  // their on-level from the brightness they find.
  r = f.write("trigger", "none");
  if (r == 0) r = f.write_number("brightness", level);
  if (r == 0 && s.trigger != LED_TRIGGER_NONE) r = f.write("trigger", trigger);
  if (r != 0) return said(r, c->led[led]);
  switch (s.trigger) {
    case LED_TRIGGER_TIMER:
      r = f.write_number("delay_on", on);
      if (r == 0) r = f.write_number("delay_off", off);
      break;
    case LED_TRIGGER_NETDEV:
      r = set_netdev(f, s);
      break;
    case LED_TRIGGER_DEFAULT:
      // default-on lights the LED at its maximum when it starts.
      r = f.write_number("brightness", level);
      break;
  }
  if (r == 0) r = f.check_trigger(trigger);
  if (r == 0 && (s.trigger == LED_TRIGGER_NONE || s.trigger == LED_TRIGGER_DEFAULT))
    r = f.check_number("brightness", level);
  return said(r, c->led[led]);
}

}  // namespace qvlinux

QVLINUX_EXPORT int32_t FAPI_LEDSetAttribute(int32_t ledType, int32_t triggerType,
                                            LEDAttribute *attr) {
  qvreport::begin();  // the operation's reason (report.h)
  // The LED class in sysfs (set_led).
  if (!attr) return -EINVAL;
  qvlinux::LedSetting s = {};
  char device[LED_DEVICE_NAME_SIZE];
  s.trigger = triggerType;
  switch (triggerType) {
    case LED_TRIGGER_TIMER:
      s.level = attr->timer.brightness;
      s.delay_on = attr->timer.delayOn;
      s.delay_off = attr->timer.delayOff;
      break;
    case LED_TRIGGER_NETDEV:
      memcpy(device, attr->netdev.deviceName, sizeof device - 1);
      device[sizeof device - 1] = '\0';
      s.level = attr->netdev.brightness;
      s.mode = attr->netdev.mode;
      s.interval = attr->netdev.interval;
      s.device = device;
      break;
    default:
      s.level = attr->level.brightness;
      break;
  }
  return qvlinux::set_led(ledType, s);
}
