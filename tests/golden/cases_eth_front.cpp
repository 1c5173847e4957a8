// The eth front end: summary screen, the per-option screens of a lone option
// word in both syntaxes, choosing the syntax, the short-syntax option loop
// and the single long-syntax option.
#include <string>
#include <vector>

#include "golden.h"
#include "screens.h"

namespace {

using golden::Case;

const std::string kScreenY = golden::screen_of('Y');
const std::string kScreenB = golden::screen_of('B');

// A lone option word: `eth -X` shows the screen (the parser also reports the
// missing argument), and so does `eth --long_name` for the options whose
// long name the lookup knows.
std::vector<Case> lone_option_cases() {
  std::vector<Case> cases;
  for (const golden::Screen &s : golden::kScreens) {
    std::string letter(1, s.letter);
    cases.push_back({.name = "short_" + letter,
                     .args = {"eth", "-" + letter},
                     .out = s.text,
                     .err = "quorvel: option requires an argument -- '" + letter + "'\n"});
    if (s.long_name.empty()) continue;
    cases.push_back({.name = "long_" + s.long_name,
                     .args = {"eth", "--" + s.long_name},
                     .out = s.text,
                     .err = "quorvel: option '--" + s.long_name + "' requires an argument\n"});
  }
  return cases;
}

const std::string kDefaultLines =
    "Invalid option passed!\n"
    "only A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H: supported!\n";

const std::string kSysGetZero =
    "Primary WAN = 0\nSecondary WAN = 0\nSecondary Active = 0\nqosEnabled = 0\n"
    "ipv6Enabled = 0\nwanlteEnabled = 0\nwanphy = 0\n";

const std::string kPpaInitCall =
    "fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0 -> ";

}  // namespace

// A generated table: one row per option and syntax.
GOLDEN_CASES(EthFrontLone, lone_option_cases());

GOLDEN_CASES(
    EthFront,
    // Summary screen, printed by the front end itself.
    {.name = "summary_alone", .args = {"eth"}, .out = golden::kEthSummary},
    {.name = "summary_h", .args = {"eth", "-h"}, .out = golden::kEthSummary},
    {.name = "summary_help", .args = {"eth", "--help"}, .out = golden::kEthSummary},
    {.name = "summary_help_then_option",
     .args = {"eth", "--help", "-A", "1"},
     .out = golden::kEthSummary},

    // Short syntax.
    {.name = "short_load",
     .args = {"eth", "-A", "1"},
     .out = "FAPI eth init SUCCESS..\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "short_glued_three_words",
     .args = {"eth", "-A1"},
     .out = "Invalid option entered!!\nFAPI eth init SUCCESS..\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "short_unknown_letter",
     .args = {"eth", "-q", "1"},
     .out = kDefaultLines,
     .err = "quorvel: invalid option -- 'q'\n"},
    {.name = "short_unknown_letter_three_words",
     .args = {"eth", "-q"},
     .out = "Invalid option entered!!\n" + kDefaultLines,
     .err = "quorvel: invalid option -- 'q'\n"},
    // The three-word check runs again for every option found in the word.
    {.name = "short_three_words_every_pass",
     .args = {"eth", "-qA"},
     .out = "Invalid option entered!!\n" + kDefaultLines + "Invalid option entered!!\n" +
            kDefaultLines,
     .err = "quorvel: invalid option -- 'q'\nquorvel: option requires an argument -- 'A'\n"},
    {.name = "short_no_option", .args = {"eth", "foo"}},
    {.name = "short_no_option_words", .args = {"eth", "foo", "1", "2"}},
    {.name = "short_options_after_words",
     .args = {"eth", "foo", "-A", "1"},
     .out = "FAPI eth init SUCCESS..\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "short_double_dash_ends_options",
     .args = {"eth", "-A", "1", "--", "-A", "1"},
     .out = "FAPI eth init SUCCESS..\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "short_two_commands",
     .args = {"eth", "-I", "1", "-X", "2"},
     .out = kSysGetZero + "port=2\nStatus=1\n",
     .calls = {"fapi_sys_get -> 0", "fapi_port_getstatus port=2 -> 0"}},
    // The status stored by the read outlives the later command, which stores
    // none.
    {.name = "short_status_kept_across_options",
     .args = {"eth", "-I", "1", "-X", "2"},
     .out = "FAPI sys get failed..\n" + kSysGetZero + "port=2\nStatus=1\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_get -> -1", "fapi_port_getstatus port=2 -> 0"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=-1"}}},
    {.name = "short_unknown_letter_keeps_status",
     .args = {"eth", "-A", "1", "-q", "1"},
     .out = "FAPI sys init FAIL..\n" + kDefaultLines + "Invalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_init -> -1"},
     .err = "quorvel: invalid option -- 'q'\n",
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}}},
    // A later success does not clear an earlier failure.
    {.name = "short_success_keeps_earlier_failure",
     .args = {"eth", "-A", "1", "-A", "1"},
     .out = "FAPI sys init FAIL..\nFAPI eth init SUCCESS..\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_init -> -1", "fapi_sys_init -> 0"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1:0"}}},
    // The records are cleared once per invocation, not per option: the
    // failed read finds what the write's read-back left.
    {.name = "short_records_shared_by_options",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0", "-I", "1"},
     .out = "Primary WAN = 3\nSecondary WAN = 0\nSecondary Active = 0\nqosEnabled = 0\n"
            "ipv6Enabled = 0\nwanlteEnabled = 0\nwanphy = 0\n"
            "FAPI sys get failed..\n"
            "Primary WAN = 3\nSecondary WAN = 0\nSecondary Active = 0\nqosEnabled = 0\n"
            "ipv6Enabled = 0\nwanlteEnabled = 0\nwanphy = 0\n"
            "Invalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_set priWan=3 secWan=0 secActive=0 qosEnabled=0 ipv6Enabled=0 "
               "wanlteEnabled=0 wanphy=0 -> 0",
               "fapi_sys_get -> 0", "fapi_sys_get -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=0:-1"}}},
    // A command's message-and-exit ends the loop: the third option never runs.
    {.name = "short_exit_ends_loop",
     .args = {"eth", "-A", "1", "-X", "16", "-A", "1"},
     .out = "FAPI eth init SUCCESS..\nInvalid PortId Entered\n",
     .calls = {"fapi_sys_init -> 0"}},
    // A command that returns its status ends the loop at once.
    {.name = "short_return_ends_loop",
     .args = {"eth", "-F", "{dir}/accel.cfg", "-A", "1"},
     .out = "PPA init failed\nInvalid Command \n",
     .status = 255,
     .calls = {kPpaInitCall + "-1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_ppa_init=-1"}}},

    // Standard error and standard output in one pipe (2>&1): the parser's
    // diagnostics are written at once, the tool's lines when standard output
    // is flushed, which the short syntax does after each command (so a
    // reader that has gone away is noticed before the next one), whatever
    // the C library.
    {.name = "merged_diagnostic_first",
     .args = {"eth", "-q", "-X", "2"},
     .out = "quorvel: invalid option -- 'q'\n" + kDefaultLines + "port=2\nStatus=1\n",
     .calls = {"fapi_port_getstatus port=2 -> 0"},
     .merged = true},
    {.name = "merged_lines_before_later_diagnostic",
     .args = {"eth", "-X", "2", "-q"},
     .out = "port=2\nStatus=1\nquorvel: invalid option -- 'q'\n" + kDefaultLines,
     .calls = {"fapi_port_getstatus port=2 -> 0"},
     .merged = true},

    // Long syntax.
    {.name = "long_no_option", .args = {"eth", "--"}},
    {.name = "long_no_option_words", .args = {"eth", "--", "-A", "1"}},
    {.name = "long_unknown_name",
     .args = {"eth", "--bogus", "x"},
     .out = golden::kEthSummary,
     .err = "quorvel: unrecognized option '--bogus'\n"},
    {.name = "long_unknown_name_alone",
     .args = {"eth", "--bogus"},
     .out = golden::kEthSummary,
     .err = "quorvel: unrecognized option '--bogus'\n"},
    {.name = "long_sys_init",
     .args = {"eth", "--sys_init"},
     .out = "FAPI eth init SUCCESS\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "long_sys_uninit",
     .args = {"eth", "--sys_uninit"},
     .out = "FAPI eth uninit SUCCESS\n",
     .calls = {"fapi_sys_uninit -> 0"}},
    {.name = "long_sys_get",
     .args = {"eth", "--sys_get"},
     .out = kSysGetZero,
     .calls = {"fapi_sys_get -> 0"}},
    {.name = "long_ppa_init",
     .args = {"eth", "--ppa_init"},
     .out = "system defaults \nPPA INIT SUCCESS..\n",
     .calls = {kPpaInitCall + "0"}},
    {.name = "long_ppa_uninit",
     .args = {"eth", "--ppa_uninit"},
     .out = "PPA EXIT SUCCESS..\n",
     .calls = {"fapi_sys_ppa_uninit -> 0"}},
    {.name = "long_port_mirror_alone",
     .args = {"eth", "--port_mirror"},
     .out = golden::kEthSummary,
     .err = "quorvel: option '--port_mirror' requires an argument\n"},
    {.name = "long_ppa_cfg_alone",
     .args = {"eth", "--ppa_cfg"},
     .out = golden::kEthSummary,
     .err = "quorvel: option '--ppa_cfg' requires an argument\n"},
    // The lone word is searched, whatever the parser made of it: a glued
    // value still shows the screen, an abbreviation does not.
    {.name = "long_lone_word_with_value", .args = {"eth", "--get_rate=portid=2"}, .out = kScreenY},
    {.name = "long_lone_abbreviation",
     .args = {"eth", "--get_r"},
     .out = golden::kEthSummary,
     .err = "quorvel: option '--get_rate' requires an argument\n"},
    // An abbreviation of several names selects none of them.
    {.name = "long_ambiguous_abbreviation",
     .args = {"eth", "--set_", "portid=2", "rate=10"},
     .out = golden::kEthSummary,
     .err = "quorvel: option '--set_' is ambiguous; possibilities: '--set_portstatus' "
            "'--set_rate' '--set_duplex' '--set_linkstatus'\n"},
    // get_portid is looked for before set_rate.
    {.name = "long_lone_word_get_portid_first",
     .args = {"eth", "--set_rate,get_portid"},
     .out = kScreenB,
     .err = "quorvel: unrecognized option '--set_rate,get_portid'\n"},
    {.name = "long_with_parameter",
     .args = {"eth", "--get_rate", "portid=2"},
     .out = "port=2\nSpeed=1000\n",
     .calls = {"fapi_port_getbitrate port=2 -> 0"}},
    // Only the one option is handled.
    {.name = "long_one_option_only",
     .args = {"eth", "--sys_init", "-A", "1"},
     .out = "FAPI eth init SUCCESS\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "long_status_returned",
     .args = {"eth", "--sys_init"},
     .out = "FAPI eth init FAIL\nInvalid Command \n",
     .status = 5,
     .calls = {"fapi_sys_init -> 5"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=5"}}},
    // "--" anywhere in the option word selects the long syntax.
    {.name = "long_dashes_inside_word",
     .args = {"eth", "x--", "-A", "1"},
     .out = "FAPI eth init SUCCESS\n",
     .calls = {"fapi_sys_init -> 0"}},
    // The long syntax's letters: no F, and H takes no argument.
    {.name = "long_letter_F_unknown",
     .args = {"eth", "x--", "-F", "{dir}/accel.cfg"},
     .out = golden::kEthSummary,
     .err = "quorvel: invalid option -- 'F'\n"},
    {.name = "long_letter_E_needs_argument",
     .args = {"eth", "x--", "-E"},
     .out = golden::kEthSummary,
     .err = "quorvel: option requires an argument -- 'E'\n"},
    {.name = "long_letter_H_without_argument",
     .args = {"eth", "x--", "-H"},
     .out = "Please enter the correct portid\n"});
