// quorvel led: option checks, help screens and the record layouts that
// reach FAPI_LEDSetAttribute.
#include <string>

#include "golden.h"

namespace {

// The full screen, printed in two situations. After an unknown option, or an option lacking its
// value, it ends the run at once: no platform call is made, even if valid -T and -L came earlier,
// and no failure line follows. When the options parse but hold no -T, it comes after the trigger
// screen and before kFail, with status 255. The word led alone puts "Incomplete Command" in front.
// Its trigger and LED lists differ in spacing from the shorter screens, with a tab after "Trigger
// Type" and a blank after "6;", so neither can be cut out of the other.
const std::string kUsage =
    "Usage: quorvel led -<option> <param1> <param2>\n"
    "Trigger Type\t: NONE = 0; TIMER = 1; NETDEV = 2; NANDDISK = 3; HEARTBEAT = 4; DEFAULT = 5\n"
    "LED Type: BROADBANDLED = 0; BROADBANDLED1 = 1; VOIP0LED = 2; VOIP1LED = 3;\n"
    "\t\tLTELED = 4; INTERNETLED = 5; WIFI2GLED = 6; WIFI5GLED = 7, DECTLED = 8\n"
    "\t\tWPSLED = 9\n"
    "MODE: LINK = 1; RX = 2; TX = 4; ALL = 7\n"
    "Mandatory Attributes:\n"
    "\tNETDEV: User must specify device/interface name using -D option and Mode using -M "
    "option.\n"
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
    "-B 100\n";

// Starts with the second line of a message, because the first one varies: "Trigger type:[6] not
// supported.." for a value outside 0 to 5, or "Invalid trigger type. " when no -T was given. A bad
// value is reported as soon as the option is met, and kFail follows directly. A missing one can
// only be noticed after all options are read, and then kUsage stands between this and kFail. With
// -T 7 -M 9 only this screen appears; with -M 9 -T 7 only the mode's does. In none of these runs
// is the platform called.
const std::string kTriggerHelp =
    "quorvel led: invalid option -T.\n"
    "Trigger Type: NONE = 0; TIMER = 1; NETDEV = 2; NANDDISK = 3; HEARTBEAT = 4; DEFAULT = 5\n";

// Follows "LED type:[n] not supported..", with the rejected number kept in the case. The names end
// at 9, but the accepted range is wider: 10 and 32 reach the platform, while 33, 40 and -1 bring
// this screen. An explicit -L -1 is refused here without a call; leaving -L out sends led=-1 to
// the platform, and then only kFail is printed. The check needs no trigger, so -L 40 fails even
// with -T still to come, and messages from earlier options stay in front. Note that "6;" has no
// blank after it.
const std::string kLedHelp =
    "quorvel led: invalid option -L.\n"
    "LED Type: BROADBANDLED = 0; BROADBANDLED1 = 1; VOIP0LED = 2; VOIP1LED = 3;\n"
    "\t\tLTELED = 4; INTERNETLED = 5; WIFI2GLED = 6;WIFI5GLED = 7, DECTLED = 8\n"
    "\t\tWPSLED = 9\n";

// Used for a bad mode and for a missing one, each with its own first line. The values are bits: 1
// + 2 + 4 = 7, and a sum such as 6 for RX and TX is accepted, while 0, 8 and 9 are refused. A bad
// value fails when -M is met, under any trigger; a missing one matters only to NETDEV and is
// tested before the device name, so a run lacking both shows just this screen. The JSON cases
// spell the same two lines with escaped breaks, so a change of wording concerns both files.
const std::string kModeHelp =
    "quorvel led: invalid option -M.\n"
    "MODE: LINK = 1; RX = 2; TX = 4; ALL = 7\n";

// The closing line of a failing run: here each case with a nonzero status ends in it, and the ones
// that stop at a usage screen after an unknown option do not. The blank before the line break is
// part of the text. After a delay message, which ends in a full stop without a break, it continues
// on that line as ".Invalid command ". The exit status is separate from it: -5 from the platform
// leaves as 256 - 5 = 251, while 256 has low bits of 0 and leaves as 1.
const std::string kFail = "Invalid command \n";

// The second line of a warning whose first line, with the rejected number, is written in the case.
// It is no failure: 256, 300, 999 and -1 are replaced by 100 and the run goes on to the next
// option, so on its own it leads to a normal call with brightness=100. Both 0 and 255 are
// accepted, and "abc" reads as 0 without a warning. The message is printed when -B is met, so it
// stays ahead of a usage screen or an LED type error caused by a later option. JSON mode carries
// the same words as "warning".
const std::string kBrightness100 = "Setting LED brightness to default value of 100.\n";

// 127 characters that must arrive, then 73 that must not.
const std::string kLongName = std::string(127, 'a') + std::string(73, 'b');

}  // namespace

// Layouts: every trigger type, the defaults 100/250 and the delays left 0.
GOLDEN_CASES(
    LedLayout,
    {.name = "none_forces_brightness_0",
     .args = {"led", "-T", "0", "-L", "5", "-B", "200"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=0 brightness=0 -> 0"}},
    {.name = "timer_defaults",
     .args = {"led", "-T", "1", "-L", "5"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=0 delayOff=0 -> 0"}},
    {.name = "timer_given",
     .args = {"led", "-T", "1", "-L", "5", "-N", "100", "-P", "300", "-B", "7"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=7 delayOn=100 delayOff=300 -> 0"}},
    {.name = "timer_only_delay_off",
     .args = {"led", "-T", "1", "-L", "2", "-P", "1"},
     .calls = {"FAPI_LEDSetAttribute led=2 trigger=1 brightness=100 delayOn=0 delayOff=1 -> 0"}},
    {.name = "netdev_defaults",
     .args = {"led", "-T", "2", "-L", "5", "-M", "1", "-D", "eth0_1"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=2 mode=1 brightness=100 interval=250 "
               "deviceName=\"eth0_1\" -> 0"}},
    {.name = "netdev_given",
     .args = {"led", "-T", "2", "-L", "9", "-M", "7", "-D", "wlan0", "-I", "0", "-B", "255"},
     .calls = {"FAPI_LEDSetAttribute led=9 trigger=2 mode=7 brightness=255 interval=0 "
               "deviceName=\"wlan0\" -> 0"}},
    {.name = "netdev_long_name_cut_to_127",
     .args = {"led", "-T", "2", "-L", "5", "-M", "6", "-D", kLongName},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=2 mode=6 brightness=100 interval=250 "
               "deviceName=\"" +
               std::string(127, 'a') + "\" -> 0"}},
    {.name = "netdev_later_name_replaces",
     .args = {"led", "-T", "2", "-L", "5", "-M", "2", "-D", "eth0_1_long_name", "-D", "eth1"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=2 mode=2 brightness=100 interval=250 "
               "deviceName=\"eth1\" -> 0"}},
    {.name = "nanddisk_default",
     .args = {"led", "-T", "3", "-L", "0"},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=3 brightness=100 -> 0"}},
    {.name = "heartbeat_given",
     .args = {"led", "-T", "4", "-L", "8", "-B", "0"},
     .calls = {"FAPI_LEDSetAttribute led=8 trigger=4 brightness=0 -> 0"}},
    {.name = "default_trigger",
     .args = {"led", "-T", "5", "-L", "32", "-B", "42"},
     .calls = {"FAPI_LEDSetAttribute led=32 trigger=5 brightness=42 -> 0"}},
    // Without -L the LED type is -1, which the gateway refuses.
    {.name = "no_led_type_passes_minus_1",
     .args = {"led", "-T", "1"},
     .out = kFail,
     .status = 255,
     .calls = {"FAPI_LEDSetAttribute led=-1 trigger=1 brightness=100 delayOn=0 delayOff=0 -> -1"}},
    {.name = "options_among_words_and_joined",
     .args = {"led", "foo", "-T3", "bar", "-L10"},
     .calls = {"FAPI_LEDSetAttribute led=10 trigger=3 brightness=100 -> 0"}},
    // Numbers are read as atoi reads them.
    {.name = "text_without_digits_reads_0",
     .args = {"led", "-T", "abc", "-L", "x"},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=0 brightness=0 -> 0"}},
    {.name = "number_prefixes",
     .args = {"led", "-T", "3x", "-L", " +4", "-B", "abc"},
     .calls = {"FAPI_LEDSetAttribute led=4 trigger=3 brightness=0 -> 0"}},
    {.name = "repeated_option_replaces",
     .args = {"led", "-T", "5", "-T", "4", "-L", "1", "-L", "3", "-B", "1", "-B", "2"},
     .calls = {"FAPI_LEDSetAttribute led=3 trigger=4 brightness=2 -> 0"}},
    {.name = "platform_status_passed_on",
     .args = {"led", "-T", "3", "-L", "1"},
     .out = kFail,
     .status = 251,
     .calls = {"FAPI_LEDSetAttribute led=1 trigger=3 brightness=100 -> -5"},
     .env = {{"QUORVEL_SIM_RESULT", "FAPI_LEDSetAttribute=-5"}}},
    {.name = "platform_status_256_exits_1",
     .args = {"led", "-T", "3", "-L", "1"},
     .out = kFail,
     .status = 1,
     .calls = {"FAPI_LEDSetAttribute led=1 trigger=3 brightness=100 -> 256"},
     .env = {{"QUORVEL_SIM_RESULT", "FAPI_LEDSetAttribute=256"}}});

// Each option's range and message, in the order the options are met.
GOLDEN_CASES(
    LedRanges,
    {.name = "trigger_minus_1",
     .args = {"led", "-T", "-1", "-L", "5"},
     .out = "Trigger type:[-1] not supported..\n" + kTriggerHelp + kFail,
     .status = 255},
    {.name = "trigger_6",
     .args = {"led", "-L", "5", "-T", "6"},
     .out = "Trigger type:[6] not supported..\n" + kTriggerHelp + kFail,
     .status = 255},
    {.name = "led_type_33",
     .args = {"led", "-T", "1", "-L", "33"},
     .out = "LED type:[33] not supported..\n" + kLedHelp + kFail,
     .status = 255},
    {.name = "led_type_minus_1",
     .args = {"led", "-T", "1", "-L", "-1"},
     .out = "LED type:[-1] not supported..\n" + kLedHelp + kFail,
     .status = 255},
    {.name = "interval_minus_1",
     .args = {"led", "-T", "2", "-L", "5", "-M", "1", "-D", "eth0_1", "-I", "-1"},
     .out = "Invalid Interval period specified\n" + kFail,
     .status = 255},
    {.name = "mode_0",
     .args = {"led", "-T", "2", "-L", "5", "-M", "0", "-D", "eth0_1"},
     .out = "Mode = 0 is not supported. \n" + kModeHelp + kFail,
     .status = 255},
    {.name = "mode_8",
     .args = {"led", "-T", "2", "-L", "5", "-M", "8", "-D", "eth0_1"},
     .out = "Mode = 8 is not supported. \n" + kModeHelp + kFail,
     .status = 255},
    // Every option is checked whatever the trigger: TIMER ignores the mode
    // but still fails on a bad one.
    {.name = "mode_checked_for_timer",
     .args = {"led", "-T", "1", "-L", "5", "-M", "8"},
     .out = "Mode = 8 is not supported. \n" + kModeHelp + kFail,
     .status = 255},
    {.name = "brightness_256_uses_100",
     .args = {"led", "-T", "4", "-L", "5", "-B", "256"},
     .out = "LED Brightness = 256 is not valid.\n" + kBrightness100,
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=4 brightness=100 -> 0"}},
    {.name = "brightness_minus_1_uses_100",
     .args = {"led", "-T", "2", "-L", "5", "-M", "4", "-D", "eth1", "-B", "-1"},
     .out = "LED Brightness = -1 is not valid.\n" + kBrightness100,
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=2 mode=4 brightness=100 interval=250 "
               "deviceName=\"eth1\" -> 0"}},
    // The delay messages end with "\n." and no line break: what follows
    // continues after the full stop.
    {.name = "delays_below_1_use_250",
     .args = {"led", "-T", "1", "-L", "5", "-N", "0", "-P", "-5"},
     .out = "Delay On Time = 0 is not valid. Resetting it to default value of 250 secs\n."
            "Delay Off Time = -5 is not valid. Resetting it to default value of 250 secs\n.",
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=250 delayOff=250 "
               "-> 0"}},
    {.name = "delay_message_runs_into_failure_line",
     .args = {"led", "-T", "1", "-P", "0"},
     .out = "Delay Off Time = 0 is not valid. Resetting it to default value of 250 secs\n." + kFail,
     .status = 255,
     .calls = {"FAPI_LEDSetAttribute led=-1 trigger=1 brightness=100 delayOn=0 delayOff=250 "
               "-> -1"}},
    {.name = "delay_then_brightness_then_bad_led",
     .args = {"led", "-N", "-3", "-B", "300", "-L", "40", "-T", "1"},
     .out = "Delay On Time = -3 is not valid. Resetting it to default value of 250 secs\n."
            "LED Brightness = 300 is not valid.\n" +
            kBrightness100 + "LED type:[40] not supported..\n" + kLedHelp + kFail,
     .status = 255},
    // Only the first failing option is reported.
    {.name = "mode_before_trigger",
     .args = {"led", "-M", "9", "-T", "7"},
     .out = "Mode = 9 is not supported. \n" + kModeHelp + kFail,
     .status = 255},
    {.name = "trigger_before_mode",
     .args = {"led", "-T", "7", "-M", "9"},
     .out = "Trigger type:[7] not supported..\n" + kTriggerHelp + kFail,
     .status = 255},
    {.name = "interval_before_led_type",
     .args = {"led", "-I", "-2", "-L", "99", "-T", "1"},
     .out = "Invalid Interval period specified\n" + kFail,
     .status = 255});

// What happens without a usable command: usage screens, missing settings.
GOLDEN_CASES(LedCommand,
             {.name = "word_alone", .args = {"led"}, .out = "Incomplete Command\n" + kUsage},
             {.name = "no_option",
              .args = {"led", "extra"},
              .out = "Invalid trigger type. \n" + kTriggerHelp + kUsage + kFail,
              .status = 255},
             {.name = "no_trigger",
              .args = {"led", "-L", "5", "-B", "10"},
              .out = "Invalid trigger type. \n" + kTriggerHelp + kUsage + kFail,
              .status = 255},
             // A lone "-" is a word, not an option: the parser steps over it.
             {.name = "lone_dash_between_options",
              .args = {"led", "-T", "4", "-", "-L", "5"},
              .calls = {"FAPI_LEDSetAttribute led=5 trigger=4 brightness=100 -> 0"}},
             {.name = "unknown_option", .args = {"led", "-X", "1"}, .out = kUsage},
             {.name = "last_option_without_value", .args = {"led", "-L", "5", "-T"}, .out = kUsage},
             {.name = "unknown_option_after_good_ones_stops",
              .args = {"led", "-T", "1", "-L", "5", "-Q"},
              .out = kUsage},
             {.name = "brightness_message_then_unknown_option",
              .args = {"led", "-B", "999", "-Z", "-T", "1"},
              .out = "LED Brightness = 999 is not valid.\n" + kBrightness100 + kUsage},
             // NETDEV: the mode is checked before the device name.
             {.name = "netdev_no_mode",
              .args = {"led", "-T", "2", "-L", "5", "-D", "eth0_1"},
              .out = "Need to specify -M option for trigger type netdev \n" + kModeHelp + kFail,
              .status = 255},
             {.name = "netdev_no_mode_no_name",
              .args = {"led", "-T", "2", "-L", "5"},
              .out = "Need to specify -M option for trigger type netdev \n" + kModeHelp + kFail,
              .status = 255},
             {.name = "netdev_no_name",
              .args = {"led", "-T", "2", "-L", "5", "-M", "1"},
              .out = "Device name needed for netdev trigger type.\n" + kFail,
              .status = 255},
             {.name = "netdev_empty_name",
              .args = {"led", "-T", "2", "-L", "5", "-M", "1", "-D", ""},
              .out = "Device name needed for netdev trigger type.\n" + kFail,
              .status = 255},
             {.name = "netdev_name_emptied_by_repeat",
              .args = {"led", "-T", "2", "-L", "5", "-M", "1", "-D", "eth0_1", "-D", ""},
              .out = "Device name needed for netdev trigger type.\n" + kFail,
              .status = 255});

// -T, -L and -M also take the names their help texts list, in any case and
// only whole; every other word is read as a number as before.
GOLDEN_CASES(
    LedNames,
    {.name = "trigger_and_led_by_name",
     .args = {"led", "-T", "HEARTBEAT", "-L", "INTERNETLED"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=4 brightness=100 -> 0"}},
    {.name = "names_in_any_case_joined_or_not",
     .args = {"led", "-Tnetdev", "-L", "WpsLed", "-Mrx", "-D", "eth0_1"},
     .calls = {"FAPI_LEDSetAttribute led=9 trigger=2 mode=2 brightness=100 interval=250 "
               "deviceName=\"eth0_1\" -> 0"}},
    {.name = "names_with_digits_and_the_last_of_a_line",
     .args = {"led", "-T", "DEFAULT", "-L", "broadbandled1", "-M", "ALL"},
     .calls = {"FAPI_LEDSetAttribute led=1 trigger=5 brightness=100 -> 0"}},
    {.name = "name_after_a_semicolon_without_blank",
     .args = {"led", "-T", "timer", "-L", "WIFI5GLED", "-M", "TX"},
     .calls = {"FAPI_LEDSetAttribute led=7 trigger=1 brightness=100 delayOn=0 delayOff=0 -> 0"}},
    {.name = "name_after_a_line_break",
     .args = {"led", "-T", "NandDisk", "-L", "LTELED"},
     .calls = {"FAPI_LEDSetAttribute led=4 trigger=3 brightness=100 -> 0"}},
    {.name = "mode_link_for_netdev",
     .args = {"led", "-T", "NETDEV", "-L", "0", "-M", "Link", "-D", "eth1"},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=2 mode=1 brightness=100 interval=250 "
               "deviceName=\"eth1\" -> 0"}},
    // Words that are not a name of the option read as numbers.
    {.name = "part_of_a_name_or_a_name_with_more",
     .args = {"led", "-T", "HEART", "-L", "WPSLED9"},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=0 brightness=0 -> 0"}},
    {.name = "name_of_another_option_or_with_a_blank",
     .args = {"led", "-T", "ALL", "-L", "VOIP1LED "},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=0 brightness=0 -> 0"}},
    {.name = "a_piece_of_the_help_text",
     .args = {"led", "-T", "NONE = 0; TIMER", "-L", "5"},
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=0 brightness=0 -> 0"}},
    {.name = "name_of_another_option_for_mode",
     .args = {"led", "-T", "2", "-L", "1", "-M", "NETDEV", "-D", "eth0_1"},
     .out = "Mode = 0 is not supported. \n" + kModeHelp + kFail,
     .status = 255},
    {.name = "names_in_messages_are_no_values",
     .args = {"led", "-T", "Type", "-L", "led"},
     .calls = {"FAPI_LEDSetAttribute led=0 trigger=0 brightness=0 -> 0"}});
