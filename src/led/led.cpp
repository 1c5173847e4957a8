// The led subcommand: sets the trigger of one LED and the attributes that
// trigger uses, through FAPI_LEDSetAttribute.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/named_value.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "main/handlers.h"
#include "main/option_list.h"
#include "platform/sysfapi.h"

namespace {

constexpr int32_t kMaxTrigger = LED_TRIGGER_DEFAULT;
constexpr int32_t kMaxLedType = 32;  // the help names 0..9; the rest pass unnamed
constexpr int32_t kMaxMode = 7;      // LINK | RX | TX
constexpr int32_t kMaxBrightness = 255;
constexpr int32_t kDefaultBrightness = 100;
constexpr int32_t kDefaultInterval = 250;
constexpr int32_t kDefaultDelay = 250;  // replaces a delay below 1

// Every option takes a value.
constexpr const char *kOptionString = "T:L:D:I:M:B:N:P:";

// The help texts of the options' values, printed by the rules below and by
// the functions after them.
constexpr const char kTriggerHelp[] =
    "quorvel led: invalid option -T.\n"
    "Trigger Type: NONE = 0; TIMER = 1; NETDEV = 2; NANDDISK = 3; HEARTBEAT = 4; DEFAULT = 5";
constexpr const char kLedHelp[] =
    "quorvel led: invalid option -L.\n"
    "LED Type: BROADBANDLED = 0; BROADBANDLED1 = 1; VOIP0LED = 2; VOIP1LED = 3;\n"
    "\t\tLTELED = 4; INTERNETLED = 5; WIFI2GLED = 6;WIFI5GLED = 7, DECTLED = 8\n"
    "\t\tWPSLED = 9";
constexpr const char kModeHelp[] =
    "quorvel led: invalid option -M.\n"
    "MODE: LINK = 1; RX = 2; TX = 4; ALL = 7";

// line() ends the last line.
constexpr const char kUsage[] =
    "Usage: quorvel led -<option> <param1> <param2>\n"
    "Trigger Type\t: NONE = 0; TIMER = 1; NETDEV = 2; NANDDISK = 3; HEARTBEAT = 4; DEFAULT = 5\n"
    "LED Type: BROADBANDLED = 0; BROADBANDLED1 = 1; VOIP0LED = 2; VOIP1LED = 3;\n"
    "\t\tLTELED = 4; INTERNETLED = 5; WIFI2GLED = 6; WIFI5GLED = 7, DECTLED = 8\n"
    "\t\tWPSLED = 9\n"
    "MODE: LINK = 1; RX = 2; TX = 4; ALL = 7\n"
    "Mandatory Attributes:\n"
    "\tNETDEV: User must specify device/interface name using -D option and Mode using -M option.\n"
    "\tTIMER: User must specify Delay_on using -N and Delay_off using -P. If not default values "
    "will be applied.\n"
    "Default Values:\n"
    "\tBrightness\t: 100\n"
    "\tDelayOn\t\t: 100\n"
    "\tDelayOff      : 100\n"
    "\tInterval      : 250\n"
    "For any missing attributes, respective default values will be applied.\n"
    "-T\tTrigger type\n"
    "-L\tLED type\n"
    "-D\tDevice name needed for net-dev trigger type\n"
    "-I\tInterval needed for net-dev trigger type\n"
    "-M\tMode needed for net-dev trigger type\n"
    "-B\tto specify Brightness for the led (0-255).\n"
    "-N\tto specify delay-on attribute\n"
    "-P\tto specify delay-off attribute\n"
    "Ex: enable internet led with trigger type as timer : ./quorvel led -T 1 -L 5 -N 100 -P 100 "
    "-B 100";

void print_LEDUsageString() { qv::out::line(kUsage); }

// The option values of one command. A given delay is always at least 1 and
// a given mode at least 1, so 0 stands for "not given" there.
struct LedOptions {
  int32_t trigger = -1;  // -1: not given
  int32_t ledType = -1;  // passed on as -1 when not given
  int32_t brightness = kDefaultBrightness;
  int32_t delayOn = 0;
  int32_t delayOff = 0;
  int32_t interval = kDefaultInterval;
  int32_t mode = 0;
  const char *deviceName = nullptr;  // points into the argument words; null: not given
  // By rule: the word that gave the value as 0 with neither a name nor
  // digits (null: none).
  const char *unread[7] = {};
  // JSON: where the messages about replaced values begin among the kept
  // ones (none printed: kNoWarning). Nothing else is printed meanwhile.
  static constexpr unsigned long kNoWarning = ~0ul;
  unsigned long warning = kNoWarning;
};

// The options that take a number: the field each sets and the values it
// may take. A value outside them prints `message` (printf, the value) and
// `then` (a line, or none); then the command fails with -1, or, where
// `reset` is not 0, goes on with that value. Where `named`, `then` is the
// help text that lists the values' names, which the option takes as well.
struct RuleText {
  char letter;
  int32_t LedOptions::*field;
  int32_t min, max;
  const char *message;
  const char *then;
  int32_t reset;
  bool named;
};

constexpr RuleText kRuleTexts[] = {
    {'T', &LedOptions::trigger, 0, kMaxTrigger, "Trigger type:[%d] not supported..\n", kTriggerHelp,
     0, true},
    {'L', &LedOptions::ledType, 0, kMaxLedType, "LED type:[%d] not supported..\n", kLedHelp, 0,
     true},
    {'I', &LedOptions::interval, 0, INT32_MAX, "Invalid Interval period specified\n", nullptr, 0,
     false},
    {'M', &LedOptions::mode, 1, kMaxMode, "Mode = %d is not supported. \n", kModeHelp, 0, true},
    {'B', &LedOptions::brightness, 0, kMaxBrightness, "LED Brightness = %d is not valid.\n",
     "Setting LED brightness to default value of 100.", kDefaultBrightness, false},
    {'N', &LedOptions::delayOn, 1, INT32_MAX,
     "Delay On Time = %d is not valid. Resetting it to default value of 250 secs\n.", nullptr,
     kDefaultDelay, false},
    {'P', &LedOptions::delayOff, 1, INT32_MAX,
     "Delay Off Time = %d is not valid. Resetting it to default value of 250 secs\n.", nullptr,
     kDefaultDelay, false},
};
constexpr unsigned kRuleCount = sizeof kRuleTexts / sizeof kRuleTexts[0];
static_assert(kRuleCount == sizeof LedOptions{}.unread / sizeof(char *), "a word for each rule");

// The same rules as the command keeps them: the texts are offsets into one
// block, which also holds the help texts; the letters stand apart.
struct Rule {
  int32_t LedOptions::*field;
  int32_t max;
  uint16_t message, then;
  uint8_t min, reset;
  bool named;
};

// JSON: the numbers the object shows, each for the triggers in its mask
// (bit 1 << trigger), in this order.
constexpr unsigned kAllTriggers = (1u << (kMaxTrigger + 1)) - 1;
constexpr struct {
  const char *key;
  int32_t LedOptions::*field;
  unsigned triggers;
} kShownTexts[] = {
    {"led_type", &LedOptions::ledType, kAllTriggers},
    {"trigger", &LedOptions::trigger, kAllTriggers},
    {"brightness", &LedOptions::brightness, kAllTriggers},
    {"delay_on", &LedOptions::delayOn, 1u << LED_TRIGGER_TIMER},
    {"delay_off", &LedOptions::delayOff, 1u << LED_TRIGGER_TIMER},
    {"interval", &LedOptions::interval, 1u << LED_TRIGGER_NETDEV},
    {"mode", &LedOptions::mode, 1u << LED_TRIGGER_NETDEV},
};
constexpr unsigned kShownCount = sizeof kShownTexts / sizeof kShownTexts[0];

struct Shown {
  int32_t LedOptions::*field;
  uint16_t key;
  uint8_t triggers;
};

template <unsigned Size>
struct Rules {
  qv::TextBlock<Size> block;
  Rule rows[kRuleCount];
  Shown shown[kShownCount];
  uint16_t trigger_help, mode_help;
  char letters[kRuleCount];  // of the rows
};

template <unsigned Size>
constexpr Rules<Size> make_rules() {
  Rules<Size> rules{};
  for (unsigned i = 0; i < kRuleCount; i++) {
    const RuleText &t = kRuleTexts[i];
    rules.letters[i] = t.letter;
    rules.rows[i] = {t.field,
                     t.max,
                     rules.block.add(t.message),
                     rules.block.add(t.then),
                     static_cast<uint8_t>(t.min),
                     static_cast<uint8_t>(t.reset),
                     t.named};
  }
  for (unsigned i = 0; i < kShownCount; i++)
    rules.shown[i] = {kShownTexts[i].field, rules.block.add(kShownTexts[i].key),
                      static_cast<uint8_t>(kShownTexts[i].triggers)};
  rules.trigger_help = rules.block.add(kTriggerHelp);
  rules.mode_help = rules.block.add(kModeHelp);
  return rules;
}

constexpr auto kRules = make_rules<make_rules<1024>().block.used>();

// The option values and the record of the command that runs, kept out of
// the handler's stack frame: the record's address goes to the platform, and
// a frame holding such a value needs a guard.
LedOptions opt;
LEDAttribute attr;

void print_TriggerHelpString() { qv::out::line(kRules.block.at(kRules.trigger_help)); }
void print_ModeHelpString() { qv::out::line(kRules.block.at(kRules.mode_help)); }

// Fills the record in the trigger's layout; bytes the layout does not name
// stay zero. NONE sets the brightness to 0. Returns 0, or -1 after its
// message when NETDEV lacks a setting.
int fill_record() {
  memset(&attr, 0, sizeof attr);
  if (opt.trigger == LED_TRIGGER_NONE) opt.brightness = 0;
  uint16_t brightness = static_cast<uint16_t>(opt.brightness);
  if (opt.trigger == LED_TRIGGER_TIMER) {
    attr.timer.brightness = brightness;
    attr.timer.delayOn = opt.delayOn;
    attr.timer.delayOff = opt.delayOff;
  } else if (opt.trigger == LED_TRIGGER_NETDEV) {
    attr.netdev.brightness = brightness;
    attr.netdev.interval = opt.interval;
    if (opt.mode == 0) {
      qv::out::line("Need to specify -M option for trigger type netdev ");
      print_ModeHelpString();
      return -1;
    }
    attr.netdev.mode = static_cast<uint16_t>(opt.mode);
    if (!opt.deviceName || opt.deviceName[0] == '\0') {
      qv::out::line("Device name needed for netdev trigger type.");
      return -1;
    }
    qv::copy_field(attr.netdev.deviceName, LED_DEVICE_NAME_SIZE, opt.deviceName);
  } else {  // NONE, NANDDISK, HEARTBEAT, DEFAULT
    attr.level.brightness = brightness;
  }
  return 0;
}

// JSON: the LED, its trigger and the attributes of the trigger's layout,
// as fill_record() wrote them (the numbers are the options' own, all within
// the fields' range).
void json_record() {
  qv::warn_unread(opt.warning, kRules.letters, opt.unread, kRuleCount);
  for (const Shown &f : kRules.shown)
    if (f.triggers >> opt.trigger & 1) qv::json::num(kRules.block.text + f.key, opt.*f.field);
  if (opt.trigger == LED_TRIGGER_NETDEV) qv::json::str("device_name", attr.netdev.deviceName);
}

}  // namespace

int sys_LED_Main(int argc, char **argv) {
  qv::json::begin("led", "set_attribute");
  qv::OptParser &parser = qv::parser;
  parser.opterr = 0;
  opt = {};

  int c;
  while ((c = parser.getopt(argc, argv, kOptionString)) != -1) {
    if (c == 'D') {
      opt.deviceName = parser.optarg;
      continue;
    }
    unsigned i = 0;
    while (i < kRuleCount && kRules.letters[i] != c) i++;
    if (i == kRuleCount) {  // unknown option, or an option without its value
      print_LEDUsageString();
      return qv::usage();
    }
    const Rule *rule = &kRules.rows[i];
    int32_t value = rule->named
                        ? qv::named_value(parser.optarg, kRules.block.at(rule->then), opt.unread[i])
                        : qv::atoi32(parser.optarg);
    if (value < int32_t{rule->min} || value > rule->max) {
      unsigned long at = qv::json::kept();
      qv::out::format(kRules.block.at(rule->message), value);
      if (rule->then) qv::out::line(kRules.block.at(rule->then));
      if (rule->reset == 0) return qv::usage(-1);
      if (at < opt.warning) opt.warning = at;  // the first one
      value = rule->reset;
    }
    opt.*rule->field = value;
  }

  if (argc == 2) {
    qv::out::line("Incomplete Command");
    print_LEDUsageString();
    return qv::usage();
  }
  if (opt.trigger < 0) {
    qv::out::line("Invalid trigger type. ");
    print_TriggerHelpString();
    print_LEDUsageString();
    return qv::usage(-1);
  }

  if (fill_record() != 0) return qv::usage(-1);
  json_record();
  int32_t result = FAPI_LEDSetAttribute(opt.ledType, opt.trigger, &attr);
  qv::json::result(result);
  return result;
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_led_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
}
