// The led subcommand: sets the trigger of one LED and the attributes that
// trigger uses, through FAPI_LEDSetAttribute.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/text.h"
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

void print_TriggerHelpString() {
  qv::out::line(
      "quorvel led: invalid option -T.\n"
      "Trigger Type: NONE = 0; TIMER = 1; NETDEV = 2; NANDDISK = 3; HEARTBEAT = 4; DEFAULT = 5");
}

void print_LEDHelpString() {
  qv::out::line(
      "quorvel led: invalid option -L.\n"
      "LED Type: BROADBANDLED = 0; BROADBANDLED1 = 1; VOIP0LED = 2; VOIP1LED = 3;\n"
      "\t\tLTELED = 4; INTERNETLED = 5; WIFI2GLED = 6;WIFI5GLED = 7, DECTLED = 8\n"
      "\t\tWPSLED = 9");
}

void print_ModeHelpString() {
  qv::out::line(
      "quorvel led: invalid option -M.\n"
      "MODE: LINK = 1; RX = 2; TX = 4; ALL = 7");
}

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
  const char *deviceName = "";  // points into the argument words
  // JSON: where the messages about replaced values begin among the kept
  // ones (none printed: kNoWarning). Nothing else is printed meanwhile.
  static constexpr size_t kNoWarning = ~size_t(0);
  size_t warning = kNoWarning;
  void warned_at(size_t at) {
    if (warning == kNoWarning) warning = at;
  }
};

// Fills the record in the trigger's layout; bytes the layout does not name
// stay zero. Returns 0, or -1 after its message when NETDEV lacks a setting.
int fill_record(const LedOptions &opt, LEDAttribute *attr) {
  memset(attr, 0, sizeof *attr);
  switch (opt.trigger) {
    case LED_TRIGGER_NONE:
      attr->level.brightness = 0;
      break;
    case LED_TRIGGER_TIMER:
      attr->timer.brightness = static_cast<uint16_t>(opt.brightness);
      attr->timer.delayOn = opt.delayOn;
      attr->timer.delayOff = opt.delayOff;
      break;
    case LED_TRIGGER_NETDEV:
      attr->netdev.brightness = static_cast<uint16_t>(opt.brightness);
      attr->netdev.interval = opt.interval;
      if (opt.mode == 0) {
        qv::out::line("Need to specify -M option for trigger type netdev ");
        print_ModeHelpString();
        return -1;
      }
      attr->netdev.mode = static_cast<uint16_t>(opt.mode);
      if (opt.deviceName[0] == '\0') {
        qv::out::line("Device name needed for netdev trigger type.");
        return -1;
      }
      qv::copy_field(attr->netdev.deviceName, LED_DEVICE_NAME_SIZE, opt.deviceName);
      break;
    default:  // NANDDISK, HEARTBEAT, DEFAULT
      attr->level.brightness = static_cast<uint16_t>(opt.brightness);
      break;
  }
  return 0;
}

// JSON: the LED, its trigger and the attributes of the trigger's layout.
void json_record(const LedOptions &opt, const LEDAttribute &attr) {
  if (opt.warning != LedOptions::kNoWarning) qv::json::text("warning", opt.warning);
  qv::json::num("led_type", opt.ledType);
  qv::json::num("trigger", opt.trigger);
  switch (opt.trigger) {
    case LED_TRIGGER_TIMER:
      qv::json::num("brightness", attr.timer.brightness);
      qv::json::num("delay_on", attr.timer.delayOn);
      qv::json::num("delay_off", attr.timer.delayOff);
      break;
    case LED_TRIGGER_NETDEV:
      qv::json::num("brightness", attr.netdev.brightness);
      qv::json::num("interval", attr.netdev.interval);
      qv::json::num("mode", attr.netdev.mode);
      qv::json::str("device_name", attr.netdev.deviceName);
      break;
    default:
      qv::json::num("brightness", attr.level.brightness);
      break;
  }
}

}  // namespace

qv::End::Code sys_LED_Main(int argc, char **argv) {
  qv::json::begin("led", "set_attribute");
  qv::OptParser parser;
  parser.opterr = 0;
  LedOptions opt;

  int c;
  while ((c = parser.getopt(argc, argv, kOptionString)) != -1) {
    const char *arg = parser.optarg;
    switch (c) {
      case 'T':
        opt.trigger = qv::atoi32(arg);
        if (opt.trigger < 0 || opt.trigger > kMaxTrigger) {
          qv::out::format("Trigger type:[%d] not supported..\n", opt.trigger);
          print_TriggerHelpString();
          return qv::usage(qv::End::with(-1));
        }
        break;
      case 'L':
        opt.ledType = qv::atoi32(arg);
        if (opt.ledType < 0 || opt.ledType > kMaxLedType) {
          qv::out::format("LED type:[%d] not supported..\n", opt.ledType);
          print_LEDHelpString();
          return qv::usage(qv::End::with(-1));
        }
        break;
      case 'D':
        opt.deviceName = arg;
        break;
      case 'I':
        opt.interval = qv::atoi32(arg);
        if (opt.interval < 0) {
          qv::out::line("Invalid Interval period specified");
          return qv::usage(qv::End::with(-1));
        }
        break;
      case 'M':
        opt.mode = qv::atoi32(arg);
        if (opt.mode < 1 || opt.mode > kMaxMode) {
          qv::out::format("Mode = %d is not supported. \n", opt.mode);
          print_ModeHelpString();
          return qv::usage(qv::End::with(-1));
        }
        break;
      case 'B':
        opt.brightness = qv::atoi32(arg);
        if (opt.brightness < 0 || opt.brightness > kMaxBrightness) {
          opt.warned_at(qv::out::kept_size());
          qv::out::format("LED Brightness = %d is not valid.\n", opt.brightness);
          qv::out::line("Setting LED brightness to default value of 100.");
          opt.brightness = kDefaultBrightness;
        }
        break;
      case 'N':
        opt.delayOn = qv::atoi32(arg);
        if (opt.delayOn < 1) {
          opt.warned_at(qv::out::kept_size());
          qv::out::format(
              "Delay On Time = %d is not valid. Resetting it to default value of 250 secs\n.",
              opt.delayOn);
          opt.delayOn = kDefaultDelay;
        }
        break;
      case 'P':
        opt.delayOff = qv::atoi32(arg);
        if (opt.delayOff < 1) {
          opt.warned_at(qv::out::kept_size());
          qv::out::format(
              "Delay Off Time = %d is not valid. Resetting it to default value of 250 secs\n.",
              opt.delayOff);
          opt.delayOff = kDefaultDelay;
        }
        break;
      default:  // unknown option, or an option without its value
        print_LEDUsageString();
        return qv::usage(qv::End::with(0));
    }
  }

  if (argc == 2) {
    qv::out::line("Incomplete Command");
    print_LEDUsageString();
    return qv::usage(qv::End::with(0));
  }
  if (opt.trigger < 0) {
    qv::out::line("Invalid trigger type. ");
    print_TriggerHelpString();
    print_LEDUsageString();
    return qv::usage(qv::End::with(-1));
  }

  LEDAttribute attr;
  if (fill_record(opt, &attr) != 0) return qv::usage(qv::End::with(-1));
  json_record(opt, attr);
  int32_t result = FAPI_LEDSetAttribute(opt.ledType, opt.trigger, &attr);
  qv::json::result(result);
  return qv::End::with(result);
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_led_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
}
