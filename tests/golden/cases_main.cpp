// The entry point: the top-level help, choosing the subcommand from a
// leading part of its word, and turning a handler's status into the
// failure line and the exit status.
#include <string>

#include "golden.h"
#include "golden_paths.h"
#include "screens.h"

namespace {

using golden::kFullHelp;
using golden::kMainHelp;

constexpr char kInvalidOption[] = "Invalid option !! \n";

// What each handler shows when it runs a command that succeeds, so that a
// case can tell which handler a word selected.
constexpr char kEthLoaded[] = "FAPI eth init SUCCESS..\n";
constexpr char kEthLoadCall[] = "fapi_sys_init -> 0";
constexpr char kLedCall[] =
    "FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=0 delayOff=0 -> 0";
constexpr char kCpuLoaded[] = "Sucessfully load modules for processor stats!!\n";
constexpr char kCpuLoadCall[] = "fapi_processorstat_init -> 0";
constexpr char kInterfaceCall[] = "FAPI_InterfaceSetState type=5 state=1 arg=0 -> 0";

}  // namespace

// No subcommand word, and words that select no subcommand.
GOLDEN_CASES(MainWord, {.name = "no_word_prints_help", .args = {}, .out = kMainHelp, .status = 255},
             {.name = "eth_too_long", .args = {"ethx"}, .out = kInvalidOption},
             {.name = "led_too_long", .args = {"leds"}, .out = kInvalidOption},
             {.name = "interface_too_long", .args = {"interfaces"}, .out = kInvalidOption},
             {.name = "trailing_space", .args = {"eth "}, .out = kInvalidOption},
             {.name = "upper_case", .args = {"ETH"}, .out = kInvalidOption},
             {.name = "capital_first_letter",
              .args = {"Led", "-T", "1", "-L", "5"},
              .out = kInvalidOption},
             {.name = "unknown_word", .args = {"foo"}, .out = kInvalidOption},
             {.name = "option_as_word", .args = {"-A", "1"}, .out = kInvalidOption},
             {.name = "unknown_word_runs_nothing",
              .args = {"foo", "-A", "1"},
              .out = kInvalidOption,
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}}},
             {.name = "differs_inside", .args = {"cxu"}, .out = kInvalidOption});

// Three exact words of their own: the version line and the top-level help,
// with exit status 0 and no platform call, whatever follows them. Words
// near them select nothing, as before.
GOLDEN_CASES(MainOwnWord, {.name = "version", .args = {"--version"}, .out = golden::kVersionLine},
             {.name = "version_ignores_rest",
              .args = {"--version", "eth", "-A", "1"},
              .out = golden::kVersionLine},
             {.name = "help_long", .args = {"--help"}, .out = kFullHelp},
             {.name = "help_short", .args = {"-h"}, .out = kFullHelp},
             {.name = "help_ignores_rest", .args = {"-h", "eth", "-A", "1"}, .out = kFullHelp},
             {.name = "version_cut", .args = {"--versio"}, .out = kInvalidOption},
             {.name = "version_longer", .args = {"--versions"}, .out = kInvalidOption},
             {.name = "version_value", .args = {"--version=1"}, .out = kInvalidOption},
             {.name = "version_one_dash", .args = {"-version"}, .out = kInvalidOption},
             {.name = "version_upper", .args = {"--VERSION"}, .out = kInvalidOption},
             {.name = "version_word", .args = {"version"}, .out = kInvalidOption},
             {.name = "version_short", .args = {"-v"}, .out = kInvalidOption},
             {.name = "help_one_dash", .args = {"-help"}, .out = kInvalidOption},
             {.name = "help_capital", .args = {"--Help"}, .out = kInvalidOption},
             {.name = "help_cut", .args = {"--h"}, .out = kInvalidOption},
             {.name = "help_trailing_space", .args = {"--help "}, .out = kInvalidOption},
             {.name = "help_word", .args = {"help"}, .out = kInvalidOption},
             {.name = "help_short_upper", .args = {"-H"}, .out = kInvalidOption},
             {.name = "help_short_twice", .args = {"-hh"}, .out = kInvalidOption},
             {.name = "dash", .args = {"-"}, .out = kInvalidOption},
             {.name = "two_dashes", .args = {"--"}, .out = kInvalidOption});

// A word selects the first subcommand, in the order led, cpu, eth,
// interface, of which it is the whole or a leading part.
GOLDEN_CASES(
    MainPrefix,
    {.name = "eth_e", .args = {"e", "-A", "1"}, .out = kEthLoaded, .calls = {kEthLoadCall}},
    {.name = "eth_et", .args = {"et", "-A", "1"}, .out = kEthLoaded, .calls = {kEthLoadCall}},
    {.name = "eth_whole", .args = {"eth", "-A", "1"}, .out = kEthLoaded, .calls = {kEthLoadCall}},
    {.name = "empty_word_is_led", .args = {"", "-T", "1", "-L", "5"}, .calls = {kLedCall}},
    {.name = "led_l", .args = {"l", "-T", "1", "-L", "5"}, .calls = {kLedCall}},
    {.name = "led_whole", .args = {"led", "-T", "1", "-L", "5"}, .calls = {kLedCall}},
    {.name = "cpu_c", .args = {"c", "-I", "1"}, .out = kCpuLoaded, .calls = {kCpuLoadCall}},
    {.name = "cpu_cp", .args = {"cp", "-I", "1"}, .out = kCpuLoaded, .calls = {kCpuLoadCall}},
    {.name = "cpu_whole", .args = {"cpu", "-I", "1"}, .out = kCpuLoaded, .calls = {kCpuLoadCall}},
    {.name = "interface_i", .args = {"i", "-I", "5", "-S", "1"}, .calls = {kInterfaceCall}},
    {.name = "interface_inter", .args = {"inter", "-I", "5", "-S", "1"}, .calls = {kInterfaceCall}},
    {.name = "interface_whole",
     .args = {"interface", "-I", "5", "-S", "1"},
     .calls = {kInterfaceCall}},
    // The eth handler ends the process itself after its help: no failure line.
    {.name = "eth_help_ends_in_handler", .args = {"et", "-h"}, .out = golden::kEthSummary});

// A failing handler: its own messages, then the failure line of its row,
// and its status as the exit status.
GOLDEN_CASES(
    MainFailure,
    {.name = "eth_capital_command",
     .args = {"eth", "-A", "1"},
     .out = "FAPI sys init FAIL..\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_init -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}}},
    {.name = "eth_prefix_capital_command",
     .args = {"e", "-A", "1"},
     .out = "FAPI sys init FAIL..\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_init -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}}},
    {.name = "cpu_small_command",
     .args = {"cpu", "-I", "1"},
     .out = "Failed to load modules for processor stats!!\nInvalid command \n",
     .status = 255,
     .calls = {"fapi_processorstat_init -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_init=-1"}}},
    // The failed query's message has no newline: the failure line joins it.
    {.name = "cpu_line_joins_message",
     .args = {"cpu", "-G"},
     .out = "fapi get failed for processor stats!Invalid command \n",
     .status = 255,
     .calls = {"fapi_processorstat_get processorNumber=1 eventMask=63 -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_get=-1"}}},
    {.name = "led_small_command",
     .args = {"led", "-T", "1", "-L", "5"},
     .out = "Invalid command \n",
     .status = 255,
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=0 delayOff=0 -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "FAPI_LEDSetAttribute=-1"}}},
    {.name = "interface_small_command",
     .args = {"interface", "-I", "5", "-S", "1"},
     .out = "Invalid command \n",
     .status = 255,
     .calls = {"FAPI_InterfaceSetState type=5 state=1 arg=0 -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "FAPI_InterfaceSetState=-1"}}});

// The parent sees the low 8 bits of the status; a failure whose low 8 bits
// are all zero still exits with a non-zero status, 1.
GOLDEN_CASES(MainExitStatus,
             {.name = "status_5",
              .args = {"eth", "-A", "1"},
              .out = "FAPI sys init FAIL..\nInvalid Command \n",
              .status = 5,
              .calls = {"fapi_sys_init -> 5"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=5"}}},
             {.name = "status_256_is_1",
              .args = {"eth", "-A", "1"},
              .out = "FAPI sys init FAIL..\nInvalid Command \n",
              .status = 1,
              .calls = {"fapi_sys_init -> 256"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=256"}}},
             {.name = "status_minus_256_is_1",
              .args = {"eth", "-A", "1"},
              .out = "FAPI sys init FAIL..\nInvalid Command \n",
              .status = 1,
              .calls = {"fapi_sys_init -> -256"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-256"}}},
             {.name = "status_257_low_bits",
              .args = {"eth", "-A", "1"},
              .out = "FAPI sys init FAIL..\nInvalid Command \n",
              .status = 1,
              .calls = {"fapi_sys_init -> 257"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=257"}}},
             {.name = "status_512_interface",
              .args = {"interface", "-I", "5", "-S", "1"},
              .out = "Invalid command \n",
              .status = 1,
              .calls = {"FAPI_InterfaceSetState type=5 state=1 arg=0 -> 512"},
              .env = {{"QUORVEL_SIM_RESULT", "FAPI_InterfaceSetState=512"}}});
