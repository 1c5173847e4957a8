// The eth front end: summary screen, the per-option screens of a lone option
// word in both syntaxes, choosing the syntax, the short-syntax option loop
// and the single long-syntax option.
#include <string>
#include <vector>

#include "golden.h"

namespace {

using golden::Case;

std::string filled(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The per-option screen layout: a tab and the title filled to 65 characters,
// then a tab and two spaces; body lines are two tabs and the text filled to
// 68 characters; the closing line is two tabs and 66 spaces.
std::string title(const std::string &text) { return "\t" + filled(text, 64) + "\t  \n"; }
std::string body(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &line : lines) out += "\t\t" + filled(line, 66) + "\n";
  return out;
}
const std::string kClosing = "\t\t" + std::string(66, ' ') + "\n";

std::string screen(const std::string &head, const std::vector<std::string> &lines,
                   bool closing = true) {
  return title(head) + body(lines) + (closing ? kClosing : "");
}

const std::string kSummary =
    "\nPlease enter any of these options for the complete Usage:\n"
    "Ex: quorvel eth -A\n"
    "\t--sys_init | -A : Load modules \t\n"
    "\t--sys_uninit | -U : Unload modules\t\n"
    "\t--sys_set | -D : Set sysCfg Storage\t\n"
    "\t--sys_get | -I : Read SysCfg Storage\t\n"
    "\t--ppa_add | -R : Add Interface to PPA\t\n"
    "\t--ppa_del | -G : remove intf from ppa\t\n"
    "\t--ppa_init | -S : PPA Initialization\t\n"
    "\t--ppa_uninit | -P : PPA Uninitilization\t\n"
    "\t--ppa_enable | -T : enable lan or wan\t\n"
    "\t--rmon_get | -J : RMON Stats\t \n"
    "\t--get_linkstatus | -E : Get Link Status\t\n"
    "\t--set_linkstatus | -H : set Link Status\t\n"
    "\t--get_portstatus | -X : Get Port Status\t\n"
    "\t--set_portstatus | -L : set Port Status\t\n"
    "\t--get_rate | -Y : get Bitrate\t\n"
    "\t--set_rate | -N : set Bitrate\t\n"
    "\t--get_duplex | -Z : get Duplex Mode\t\n"
    "\t--set_duplex | -O : set Duplex Mode\t\n"
    "\t--get_portid | -B : get switch Port Id\t \n"
    "\t--port_mirror | -M : Configure Port Mirror:\t \n"
    "*\t--ppa_cfg | -F : Configure PPA using config file:\t *\n";

// One row per option: its letter, the long name when a lone long option
// word shows the same screen (empty otherwise) and the screen.
struct Screen {
  char letter;
  std::string long_name;
  std::string text;
};

const std::vector<Screen> kScreens = {
    {'A', "",
     "\t-A:Load modules \t\n"
     "\t\tUsage:\n"
     "\t\tquorvel eth --sys_init\n"
     "\t\t Or\n"
     "\t\tUsage :\n"
     "\t\tquorvel eth -A 1\n"
     "\t\t\n"},
    {'U', "",
     "\t-U:Unload modules\t\n"
     "\t\tUsage:\n"
     "\t\tquorvel eth --sys_uninit\n"
     "\t\t Or\n"
     "\t\tUsage:" +
         std::string(46, ' ') + "\t      \n" + body({"quorvel eth -U 1"}) + kClosing},
    {'D', "sys_set",
     screen("-D:Set sysCfg Storage",
            {"Usage:", "quorvel eth --sys_set priwan=<wan mode> secwan=<wan mode>",
             "secactivewan=<wan mode> qosenabled=<1(enable)/0(disable)>",
             "ipv6enabled=<0(DISABLE)/1(ENABLE)> wanlte=<1(ENABLE)/0(DISABLE)>",
             "wanphy=<0(Disable)/1(Enable)>",
             "WAN MODES: NONE = 0; ETH = 1; DSLxTM = 2; DSLPTM = 3; DSLATM = 4;", "CELL = 5", " Or",
             "Usage:", "quorvel eth -D PriWAN=? secWAN=? secActiveWAN=? QosEnabled=?",
             "IPV6Enaled=? WanLTEEnabled=? wanphy=?", "Ex:", "quorvel eth -D 3 0 0 0 0 0 0"})},
    {'I', "",
     "\t-I:Read SysCfg Storage" + std::string(9, ' ') + "\t\t" + std::string(19, ' ') + "\t \n" +
         body({"Usage:", "quorvel eth --sys_get", " Or", "Usage :", "quorvel eth -I 1"}) +
         kClosing},
    {'R', "ppa_add",
     screen("-R:Add Interface to PPA",
            {"Usage:", "quorvel eth --ppa_add interface=<interface name> hook=<LAN/WAN>",
             "Ex:", "quorvel eth --ppa_add interface=eth0_1 hook=LAN", " Or", "Usage:",
             "quorvel eth -R <interface name> <(LAN)/(WAN)>", "Ex:", "quorvel eth -R eth0_1 lan"})},
    {'G', "ppa_del",
     screen("-G:remove intf from ppa",
            {"Usage:", "quorvel eth --ppa_del interface=<interface name> hook=<LAN/WAN>",
             "Ex:", "quorvel eth --ppa_del interface=eth0_1 hook=LAN", " Or", "Usage:",
             "quorvel eth -G <interface name> <(LAN)/(WAN)>", "Ex:", "quorvel eth -G eth0_1 lan"})},
    {'S', "",
     screen("-S:PPA Initialization",
            {"Usage:", "quorvel eth --ppa_init", " Or", "Usage:", "quorvel eth -S 1"})},
    {'P', "",
     screen("-P:PPA Uninitilization",
            {"Usage:", "quorvel eth --ppa_uninit", "Ex:", "quorvel eth --ppa_uninit", " Or",
             "Usage:", "quorvel eth -P 1"})},
    {'T', "ppa_enable",
     screen(
         "-T:enable lan or wan",
         {"Usage:", "quorvel eth --ppa_enable LANstatus=<ENABLE/DISABLE> WANstatus=",
          "<ENABLE/DISABLE>", "Ex:", "quorvel eth --ppa_enable LANstatus=ENABLE WANstatus=DISABLE",
          "Or", "Usage:", "quorvel eth -T <0(LAN)/1(LAN> <0(WAN)/1(WAN)>",
          "Ex: Enable LAN and WAN - quorvel eth -T 1 1",
          "Ex: Enable LAN and DISABLE WAN - quorvel eth -T 1 0",
          "Ex: DISABLE LAN and ENABLE WAN - quorvel eth -T 0 1",
          "Ex: DISABLE LAN and DISABLE WAN - quorvel eth -T 0 0"})},
    {'J', "rmon_get",
     screen("-J:RMON Stats", {"Usage:", "quorvel eth --rmon_get portid=<port number>",
                              "Ex:", "quorvel eth --rmon_get portid=2", " Or",
                              "Usage:", "quorvel eth -J <port number>"})},
    {'L', "set_portstatus",
     screen(
         "-L:set Status",
         {"Usage:", "quorvel eth --set_portstatus portid=<port number>", "status=<ENABLE/DISABLE>",
          "Ex:", "To Enable- quorvel eth --set_portstatus portid=2 status=ENABLE", " Or",
          "Usage:", "quorvel eth -L <port number> <ENABLE/DISABLE>",
          "Ex:", "To Enable - quorvel eth -L 2 1", "Ex:", "To Disable - quorvel eth -L 2 0"})},
    {'N', "set_rate",
     screen("-N:set Bitrate",
            {"Usage:", "quorvel eth --set_rate portid=<port number> rate=<bit rate>",
             "Ex:", "To set Bitrate 10 - quorvel eth --set_rate portid=2 rate=10", " Or",
             "Usage:", "quorvel eth -N <port number> <bit rate>", "Ex:", "quorvel eth -N 2 10"})},
    {'O', "set_duplex",
     screen("-O:set Duplex Mode",
            {"Usage:", "quorvel eth --set_duplex portid=<port number> mode=<Full/Half>",
             "Ex:", "quorvel eth --set_duplex portid=2 mode=Half", " Or",
             "Usage:", "quorvel eth -O <port number> <mode>", "Ex:", "quorvel eth -O 2 Half"})},
    {'X', "get_portstatus",
     screen("-X:Get Status", {"Usage:", "quorvel eth --get_portstatus portid=<port number>",
                              "Ex:", "quorvel eth --get_portstatus portid=2", " Or", "Usage:",
                              "quorvel eth -X <port number>", "Ex:", "quorvel eth -X 2"})},
    {'Y', "get_rate",
     screen("-Y:get Bitrate", {"Usage:", "quorvel eth --get_rate portid=<port number>",
                               "Ex:", "quorvel eth --get_rate portid=2", " Or", "Usage:",
                               "quorvel eth -Y <port number>", "Ex:", "quorvel eth -Y 2"})},
    {'Z', "get_duplex",
     screen("-Z:get Duplex Mode", {"Usage:", "quorvel eth --get_duplex portid=<port number>",
                                   "Ex:", "quorvel eth --get_duplex portid=2", " Or", "Usage:",
                                   "quorvel eth -Z <port number>", "Ex:", "quorvel eth -Z 2"})},
    {'B', "get_portid",
     screen("-B:get switch Port Id by passing interface name",
            {"Usage:", "quorvel eth --get_portid interface=<interface name>",
             "Ex:", "quorvel eth --get_portid intrface=eth0_1", " Or",
             "Usage:", "quorvel eth -B <interface name>", "Ex:", "quorvel eth -B eth0_1"})},
    {'E', "get_linkstatus",
     screen("-E:Get Link Status", {"Usage:", "quorvel eth --get_linkstatus portid=<port number>",
                                   "Ex:", "quorvel eth --get_linkstatus portid=2", " Or", "Usage:",
                                   "quorvel eth -E <port number>", "Ex:", "quorvel eth -E 2"})},
    {'H', "set_linkstatus",
     screen("-H:set Link Status", {"Usage:", "quorvel eth --set_linkstatus portid=<port number>",
                                   "status=<Enable/Disable>", "Ex:",
                                   "To Enable- quorvel eth --set_linkstatus portid=2 status=Enable",
                                   " Or", "Usage:", "quorvel eth -H <port number> <Enable/Disable>",
                                   "Ex:", "To Enable - quorvel eth -H 2 Enable"})},
    {'M', "",
     screen("-M:Configure Port Mirror:",
            {"Usage:", "quorvel eth --port_mirror captureintf=<interface name>",
             "mirrorintf=<interface name> status=<ENABLE/DISABLE>",
             "Ex:", "To Enable - quorvel eth --port_mirror captureintf=eth1.951",
             "mirrorintf=eth0_1 status=ENABLE", " Or",
             "Usage:", "quorvel eth -M <capture intf name> <mirror intf name>",
             "<1(enable)/0(disable)>", "Ex:", "To Enable - quorvel eth -M eth1.951 eth0_1 1"},
            false)},
    {'F', "",
     screen("-F:Configure PPA with file as input:", {"Usage:"}, false) +
         "\t\tquorvel eth -F <cfg_file>" + std::string(10, ' ') + "\n" +
         "\t\tquorvel eth --ppa_cfg <cfg_file>" + std::string(10, ' ') + "\n"},
};

const std::string kScreenY = [] {
  for (const Screen &s : kScreens)
    if (s.letter == 'Y') return s.text;
  return std::string();
}();
const std::string kScreenB = [] {
  for (const Screen &s : kScreens)
    if (s.letter == 'B') return s.text;
  return std::string();
}();

// A lone option word: `eth -X` shows the screen (the parser also reports the
// missing argument), and so does `eth --long_name` for the options whose
// long name the lookup knows.
std::vector<Case> lone_option_cases() {
  std::vector<Case> cases;
  for (const Screen &s : kScreens) {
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
    {.name = "summary_alone", .args = {"eth"}, .out = kSummary},
    {.name = "summary_h", .args = {"eth", "-h"}, .out = kSummary},
    {.name = "summary_help", .args = {"eth", "--help"}, .out = kSummary},
    {.name = "summary_help_then_option", .args = {"eth", "--help", "-A", "1"}, .out = kSummary},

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
    {.name = "short_last_stored_status_wins",
     .args = {"eth", "-A", "1", "-A", "1"},
     .out = "FAPI sys init FAIL..\nFAPI eth init SUCCESS..\n",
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

    // Long syntax.
    {.name = "long_no_option", .args = {"eth", "--"}},
    {.name = "long_no_option_words", .args = {"eth", "--", "-A", "1"}},
    {.name = "long_unknown_name",
     .args = {"eth", "--bogus", "x"},
     .out = kSummary,
     .err = "quorvel: unrecognized option '--bogus'\n"},
    {.name = "long_unknown_name_alone",
     .args = {"eth", "--bogus"},
     .out = kSummary,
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
     .out = kSummary,
     .err = "quorvel: option '--port_mirror' requires an argument\n"},
    {.name = "long_ppa_cfg_alone",
     .args = {"eth", "--ppa_cfg"},
     .out = kSummary,
     .err = "quorvel: option '--ppa_cfg' requires an argument\n"},
    // The lone word is searched, whatever the parser made of it: a glued
    // value still shows the screen, an abbreviation does not.
    {.name = "long_lone_word_with_value", .args = {"eth", "--get_rate=portid=2"}, .out = kScreenY},
    {.name = "long_lone_abbreviation",
     .args = {"eth", "--get_r"},
     .out = kSummary,
     .err = "quorvel: option '--get_rate' requires an argument\n"},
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
     .out = kSummary,
     .err = "quorvel: invalid option -- 'F'\n"},
    {.name = "long_letter_E_needs_argument",
     .args = {"eth", "x--", "-E"},
     .out = kSummary,
     .err = "quorvel: option requires an argument -- 'E'\n"},
    {.name = "long_letter_H_without_argument",
     .args = {"eth", "x--", "-H"},
     .out = "Please enter the correct portid\n"});
