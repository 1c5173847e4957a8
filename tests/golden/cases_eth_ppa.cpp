// Packet acceleration commands: -R/-G (--ppa_add/--ppa_del) with their
// /proc/net/dev lookup, -S/-P (--ppa_init/--ppa_uninit) and -T
// (--ppa_enable). Their help screens are in the front end's table.
#include <string>

#include "golden.h"

namespace {

using golden::Case;

// Describes runs of the eth acceleration commands as rows of data: the words given, the
// /proc/net/dev text the run sees, and the output, exit status and driver calls expected from it.
// The helpers build the expected call lines, so the tables hold just the values that differ from
// row to row. A forced result enters through the environment and must agree with three other parts
// of its row: the number after "->" in the call line, the failure text and the status. The status
// is the low eight bits of the result, so -1 is expected as 255 and 3 as 3.
const std::string kNetdev =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n"
    "    lo:       0       0    0    0    0     0          0         0        0       0    0  "
    "  0    0     0       0          0\n"
    "eth0_1:    1000      10    0    0    0     0          0         0     2000      20    0  "
    "  0    0     0       0          0\n"
    "eth0_10:    1000      10    0    0    0     0          0         0     2000      20    0 "
    "   0    0     0       0          0\n"
    "  eth1:    1000      10    0    0    0     0          0         0     2000      20    0  "
    "  0    0     0       0          0\n"
    "abcdefghijklmno: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "abcdefghijklmnop: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// The lookup reads lines in pieces of 1023 characters: "eth7:" straddles
// the end of the first piece of its line, "eth8:" starts the second piece.
const std::string kNetdevLongLines =
    std::string(1019, ' ') + "eth7: 0 0\n" + std::string(1023, ' ') + "eth8: 0 0\n";

// Gives the call line shared by attach and detach, which differ only in the function name passed
// as op. The second name is fixed as empty because these options take a single interface. For
// example, attach("eth1", 1) gives: fapi_sys_if_attach ifName="eth1" auxIfName="" hook=1 -> 0.
std::string intf(const std::string &op, const std::string &name, int hook, int result = 0) {
  // The name goes between the quotes unchanged, so an empty name still shows as ifName="" and the
  // row for it can tell an empty name from a call that was not made.
  return op + " ifName=\"" + name + "\" auxIfName=\"\" hook=" + std::to_string(hook) + " -> " +
         std::to_string(result);
}
// Hook 0 goes with the word lan and 1 with wan, in whatever letter case the row spells them. A
// result other than 0 normally needs a matching forced() entry in the same row; the empty name is
// the exception, where -1 is expected with nothing forced.
std::string attach(const std::string &name, int hook, int result = 0) {
  // The result is passed on explicitly; without it intf would fall back to its own default of 0,
  // and the rows for refused calls would expect a success.
  return intf("fapi_sys_if_attach", name, hook, result);
}
// A detach is expected to give 0 only in rows whose .setup first attaches the same name with the
// same hook. The "not attached" rows have no .setup and expect -1 without forcing it, so the
// result there depends on what was attached before.
std::string detach(const std::string &name, int hook, int result = 0) {
  // Uses the same layout as attach, so a change to the fields in intf alters the expected lines of
  // both directions together.
  return intf("fapi_sys_if_detach", name, hook, result);
}
// Has no default result, unlike the other helpers, so each row says outright whether the start
// succeeds. The same line serves -S 1 and --ppa_init: both syntaxes are expected to send identical
// parameters, and only their printed text differs.
std::string ppa_init(int result) {
  // Everything before the arrow is fixed text. If the command starts to send other parameters,
  // this literal has to follow, and that affects the start rows as well as the enable row that
  // ends with -S 1.
  return "fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0 -> " +
         std::to_string(result);
}
// Takes plain integers and not booleans because the short syntax passes on whatever number it
// reads. The row with "-T 2 x" needs ppa_enable(2, 0): 2 is kept as it is, and "x" has no digits,
// so atoi gives 0.
std::string ppa_enable(int lan, int wan, int result = 0) {
  // std::to_string keeps the sign, so the row for "-T -1 0" expects enable_lan=-1 here, just as in
  // the printed text.
  return "fapi_sys_ppa_enable enable_lan=" + std::to_string(lan) +
         " enable_wan=" + std::to_string(wan) + " reserved=0 -> " + std::to_string(result);
}
// Builds the environment entry that sets what simulated calls return, written as function name,
// "=", then one result or several split by colons. Several results are used up in call order: with
// "fapi_sys_if_attach=3:0" the first attach gives 3 and the second 0, which is why that row
// expects attach("eth0_1", 0, 3) followed by attach("eth1", 1).
std::pair<std::string, std::string> forced(const std::string &results) {
  // The braces fill the pair in the order variable name, then value. The function name inside the
  // value is spelled as it appears at the start of the expected call line.
  return {"QUORVEL_SIM_RESULT", results};
}

// Serves only the rows that add eth0_1, in both syntaxes; rows for other names spell out their own
// text. The message doesn't show the hook, so a row such as add_long_keys_ignored, which adds with
// WAN, proves the hook through its .calls entry alone.
const std::string kAdded = "Interface eth0_1 add to PPA successfully..\n";

}  // namespace

// The rows fix the order of checks: hook present, hook word valid, name found, then the call. A
// 16-character name with hook "dmz" therefore gets the hook message. Rejected input expects no
// call and leaves .status unset, as successful rows do; only a refused call sets it. An empty name
// passes the lookup, since the text searched for is just ":", and fails at the attach. For eth7,
// 1019 blanks and four letters fill the 1023-character piece, so its colon lands in the next one.
// The missing-parameter text ends in "!" only in the short syntax.
GOLDEN_CASES(EthPpaIntf,
             // Short syntax: name and hook word by position.
             {.name = "add_short",
              .args = {"eth", "-R", "eth0_1", "lan"},
              .out = kAdded,
              .calls = {attach("eth0_1", 0)},
              .netdev = kNetdev},
             {.name = "add_short_wan",
              .args = {"eth", "-R", "eth1", "WAN"},
              .out = "Interface eth1 add to PPA successfully..\n",
              .calls = {attach("eth1", 1)},
              .netdev = kNetdev},
             {.name = "del_short_hook_any_case",
              .args = {"eth", "-G", "eth0_1", "WaN"},
              .out = "Interface eth0_1 deleted successfully\n",
              .calls = {detach("eth0_1", 1)},
              .netdev = kNetdev,
              .setup = {{"eth", "-R", "eth0_1", "wan"}}},
             // Checks in order, nothing read or called before they pass: without a
             // readable /proc/net/dev the lookup would print "Sorry file not found".
             {.name = "add_short_no_hook",
              .args = {"eth", "-R", "eth0_1"},
              .out = "Please pass the required parameters!\n",
              .netdev = golden::kMissing},
             {.name = "del_short_bad_hook",
              .args = {"eth", "-G", "eth0_1", "dmz"},
              .out = "Please enter a valid Interface\n",
              .netdev = golden::kMissing},
             {.name = "add_short_not_listed",
              .args = {"eth", "-R", "eth9", "lan"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdev},
             {.name = "add_short_netdev_missing",
              .args = {"eth", "-R", "eth0_1", "lan"},
              .out = "Sorry file not found\nInvalid Interface entered!\n",
              .netdev = golden::kMissing},
             // A refusal is a failure of the run; a later success does not hide it.
             {.name = "add_short_refused",
              .args = {"eth", "-R", "eth0_1", "lan"},
              .out = "Interface eth0_1 add to PPA failed\nInvalid Command \n",
              .status = 255,
              .calls = {attach("eth0_1", 0, -1)},
              .env = {forced("fapi_sys_if_attach=-1")},
              .netdev = kNetdev},
             {.name = "add_short_refused_then_added",
              .args = {"eth", "-R", "eth0_1", "lan", "-R", "eth1", "wan"},
              .out = "Interface eth0_1 add to PPA failed\n"
                     "Interface eth1 add to PPA successfully..\nInvalid Command \n",
              .status = 3,
              .calls = {attach("eth0_1", 0, 3), attach("eth1", 1)},
              .env = {forced("fapi_sys_if_attach=3:0")},
              .netdev = kNetdev},
             {.name = "del_short_not_attached",
              .args = {"eth", "-G", "eth0_1", "lan"},
              .out = "Interface eth0_1 delet failed\nInvalid Command \n",
              .status = 255,
              .calls = {detach("eth0_1", 0, -1)},
              .netdev = kNetdev},
             // The record is cleared for every option: nothing of the longer first
             // name is left behind the second.
             {.name = "add_short_two_options",
              .args = {"eth", "-R", "eth0_10", "lan", "-R", "eth1", "wan"},
              .out = "Interface eth0_10 add to PPA successfully..\n"
                     "Interface eth1 add to PPA successfully..\n",
              .calls = {attach("eth0_10", 0), attach("eth1", 1)},
              .netdev = kNetdev},
             // Name glued to the letter: the word read is the option word itself.
             {.name = "add_short_glued_name",
              .args = {"eth", "-Reth0_1", "lan"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdev},
             // The lookup is a substring search for "<name>:".
             {.name = "add_short_tail_of_listed_name",
              .args = {"eth", "-R", "th0_1", "lan"},
              .out = "Interface th0_1 add to PPA successfully..\n",
              .calls = {attach("th0_1", 0)},
              .netdev = kNetdev},
             {.name = "add_short_empty_name",
              .args = {"eth", "-R", "", "lan"},
              .out = "Interface  add to PPA failed\nInvalid Command \n",
              .status = 255,
              .calls = {attach("", 0, -1)},
              .netdev = kNetdev},
             {.name = "lookup_text_across_pieces",
              .args = {"eth", "-R", "eth7", "lan"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdevLongLines},
             {.name = "lookup_text_in_second_piece",
              .args = {"eth", "-R", "eth8", "lan"},
              .out = "Interface eth8 add to PPA successfully..\n",
              .calls = {attach("eth8", 0)},
              .netdev = kNetdevLongLines},
             // 15 characters fill ifName; a longer name is no interface name, even
             // where /proc/net/dev lists it.
             {.name = "add_short_name_15",
              .args = {"eth", "-R", "abcdefghijklmno", "lan"},
              .out = "Interface abcdefghijklmno add to PPA successfully..\n",
              .calls = {attach("abcdefghijklmno", 0)},
              .netdev = kNetdev},
             {.name = "add_short_name_16",
              .args = {"eth", "-R", "abcdefghijklmnop", "lan"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdev},
             {.name = "add_short_name_16_bad_hook_first",
              .args = {"eth", "-R", "abcdefghijklmnop", "dmz"},
              .out = "Please enter a valid Interface\n",
              .netdev = kNetdev},

             // Long syntax: only the values of the two words count.
             {.name = "add_long",
              .args = {"eth", "--ppa_add", "interface=eth0_1", "hook=LAN"},
              .out = kAdded,
              .calls = {attach("eth0_1", 0)},
              .netdev = kNetdev},
             {.name = "add_long_keys_ignored",
              .args = {"eth", "--ppa_add", "foo=eth0_1", "bar=WAN"},
              .out = kAdded,
              .calls = {attach("eth0_1", 1)},
              .netdev = kNetdev},
             {.name = "del_long",
              .args = {"eth", "--ppa_del", "interface=eth0_1", "hook=lan"},
              .out = "Interface eth0_1 deleted successfully\n",
              .calls = {detach("eth0_1", 0)},
              .netdev = kNetdev,
              .setup = {{"eth", "--ppa_add", "interface=eth0_1", "hook=lan"}}},
             {.name = "add_long_hook_without_value",
              .args = {"eth", "--ppa_add", "interface=eth0_1", "LAN"},
              .out = "Please pass the required parameters\n",
              .netdev = golden::kMissing},
             {.name = "add_long_hook_absent",
              .args = {"eth", "--ppa_add", "interface=eth0_1"},
              .out = "Please pass the required parameters\n",
              .netdev = golden::kMissing},
             {.name = "add_long_name_without_value",
              .args = {"eth", "--ppa_add", "interface=", "hook=LAN"},
              .out = "Please pass the required parameters\n",
              .netdev = golden::kMissing},
             {.name = "del_long_bad_hook",
              .args = {"eth", "--ppa_del", "interface=eth0_1", "hook=dmz"},
              .out = "Please enter a valid Interface\n",
              .netdev = golden::kMissing},
             {.name = "add_long_not_listed",
              .args = {"eth", "--ppa_add", "interface=eth9", "hook=LAN"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdev},
             {.name = "del_long_netdev_missing",
              .args = {"eth", "--ppa_del", "interface=eth0_1", "hook=LAN"},
              .out = "Sorry file not found\nInvalid Interface entered!\n",
              .netdev = golden::kMissing},
             {.name = "add_long_name_16",
              .args = {"eth", "--ppa_add", "interface=abcdefghijklmnop", "hook=LAN"},
              .out = "Invalid Interface entered!\n",
              .netdev = kNetdev},
             {.name = "add_long_refused",
              .args = {"eth", "--ppa_add", "interface=eth0_1", "hook=LAN"},
              .out = "Interface eth0_1 add to PPA failed\nInvalid Command \n",
              .status = 255,
              .calls = {attach("eth0_1", 0, -1)},
              .env = {forced("fapi_sys_if_attach=-1")},
              .netdev = kNetdev},
             {.name = "del_long_not_attached",
              .args = {"eth", "--ppa_del", "interface=eth0_1", "hook=WAN"},
              .out = "Interface eth0_1 delet failed\nInvalid Command \n",
              .status = 255,
              .calls = {detach("eth0_1", 1, -1)},
              .netdev = kNetdev});

// The short options act on their value, and the two differ when it isn't 1. With -S, the values 0,
// 2 and "yes" expect neither output nor a call. With -P, 0 and "no" print "Nothing to be done",
// while 2 prints nothing. The long options need no value, ignore an extra word, and end their
// result messages in "..", so the texts can't be shared between syntaxes. In the "-S 1 -S 2" row
// the first start gives 4, the second makes no call, and 4 stays the status. The uninit call
// carries no parameters, so its line is written out in place.
GOLDEN_CASES(
    EthPpaInit,
    {.name = "init_short",
     .args = {"eth", "-S", "1"},
     .out = "system defaults \nPPA INIT SUCCESS\n",
     .calls = {ppa_init(0)}},
    {.name = "init_short_failed",
     .args = {"eth", "-S", "1"},
     .out = "system defaults \nPPA init failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(-1)},
     .env = {forced("fapi_sys_ppa_init=-1")}},
    {.name = "init_short_zero", .args = {"eth", "-S", "0"}},
    {.name = "init_short_word", .args = {"eth", "-S", "yes"}},
    // Not acting leaves an earlier failure in place.
    {.name = "init_short_failed_then_not_one",
     .args = {"eth", "-S", "1", "-S", "2"},
     .out = "system defaults \nPPA init failed\nInvalid Command \n",
     .status = 4,
     .calls = {ppa_init(4)},
     .env = {forced("fapi_sys_ppa_init=4")}},
    {.name = "init_long",
     .args = {"eth", "--ppa_init"},
     .out = "system defaults \nPPA INIT SUCCESS..\n",
     .calls = {ppa_init(0)}},
    {.name = "init_long_extra_words",
     .args = {"eth", "--ppa_init", "extra"},
     .out = "system defaults \nPPA INIT SUCCESS..\n",
     .calls = {ppa_init(0)}},
    {.name = "init_long_failed",
     .args = {"eth", "--ppa_init"},
     .out = "system defaults \nPPA init failed..\nInvalid Command \n",
     .status = 2,
     .calls = {ppa_init(2)},
     .env = {forced("fapi_sys_ppa_init=2")}},

    {.name = "uninit_short",
     .args = {"eth", "-P", "1"},
     .out = "PPA EXIT SUCCESS\n",
     .calls = {"fapi_sys_ppa_uninit -> 0"}},
    {.name = "uninit_short_failed",
     .args = {"eth", "-P", "1"},
     .out = "PPA EXIT failed\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_ppa_uninit -> -1"},
     .env = {forced("fapi_sys_ppa_uninit=-1")}},
    {.name = "uninit_short_zero", .args = {"eth", "-P", "0"}, .out = "Nothing to be done\n"},
    {.name = "uninit_short_word", .args = {"eth", "-P", "no"}, .out = "Nothing to be done\n"},
    {.name = "uninit_short_two", .args = {"eth", "-P", "2"}},
    {.name = "uninit_long",
     .args = {"eth", "--ppa_uninit"},
     .out = "PPA EXIT SUCCESS..\n",
     .calls = {"fapi_sys_ppa_uninit -> 0"}},
    {.name = "uninit_long_failed",
     .args = {"eth", "--ppa_uninit"},
     .out = "PPA EXIT failed..\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_sys_ppa_uninit -> -1"},
     .env = {forced("fapi_sys_ppa_uninit=-1")}});

// The line with both states is expected before the result, on failure too, so it shows what was
// sent even when the call is refused. In the short syntax "-1" after -T is taken as the LAN value
// and not as an option, and in "-T1 1" the word read for LAN is "-T1", which atoi turns into 0.
// The long syntax accepts only enable or disable, in any letter case, and ignores the key, as
// "x=DISABLE" shows. Its checks run LAN value present, LAN valid, WAN present, WAN valid; the
// first that fails prints one message and no call is made.
GOLDEN_CASES(EthPpaEnable,
             {.name = "enable_short",
              .args = {"eth", "-T", "1", "1"},
              .out = "enable_lan=1, enable_wan=1\nPPA Control commad executed successfully\n",
              .calls = {ppa_enable(1, 1)}},
             // The numbers are sent as atoi reads them, unchecked.
             {.name = "enable_short_unchecked",
              .args = {"eth", "-T", "2", "x"},
              .out = "enable_lan=2, enable_wan=0\nPPA Control commad executed successfully\n",
              .calls = {ppa_enable(2, 0)}},
             {.name = "enable_short_negative",
              .args = {"eth", "-T", "-1", "0"},
              .out = "enable_lan=-1, enable_wan=0\nPPA Control commad executed successfully\n",
              .calls = {ppa_enable(-1, 0)}},
             {.name = "enable_short_glued_lan",
              .args = {"eth", "-T1", "1"},
              .out = "enable_lan=0, enable_wan=1\nPPA Control commad executed successfully\n",
              .calls = {ppa_enable(0, 1)}},
             {.name = "enable_short_no_wan",
              .args = {"eth", "-T", "1"},
              .out = "Please enter the WAN state\n"},
             {.name = "enable_short_failed",
              .args = {"eth", "-T", "0", "0"},
              .out = "enable_lan=0, enable_wan=0\nPPA Control command failed\nInvalid Command \n",
              .status = 255,
              .calls = {ppa_enable(0, 0, -1)},
              .env = {forced("fapi_sys_ppa_enable=-1")}},
             // The WAN word is read and then stepped over by the parser.
             {.name = "enable_short_then_init",
              .args = {"eth", "-T", "1", "0", "-S", "1"},
              .out = "enable_lan=1, enable_wan=0\nPPA Control commad executed successfully\n"
                     "system defaults \nPPA INIT SUCCESS\n",
              .calls = {ppa_enable(1, 0), ppa_init(0)}},

             {.name = "enable_long",
              .args = {"eth", "--ppa_enable", "LANstatus=enable", "WANstatus=Disable"},
              .out = "enable_lan=1, enable_wan=0\nPPA Control commad executed successfully..\n",
              .calls = {ppa_enable(1, 0)}},
             {.name = "enable_long_failed",
              .args = {"eth", "--ppa_enable", "x=DISABLE", "y=ENABLE"},
              .out = "enable_lan=0, enable_wan=1\nPPA Control command failed\nInvalid Command \n",
              .status = 7,
              .calls = {ppa_enable(0, 1, 7)},
              .env = {forced("fapi_sys_ppa_enable=7")}},
             {.name = "enable_long_bad_lan",
              .args = {"eth", "--ppa_enable", "LANstatus=on", "WANstatus=DISABLE"},
              .out = "Invalid option\n"},
             // The LAN word is checked in full before the WAN word is looked at.
             {.name = "enable_long_bad_lan_no_wan",
              .args = {"eth", "--ppa_enable", "LANstatus=on"},
              .out = "Invalid option\n"},
             {.name = "enable_long_no_lan_value",
              .args = {"eth", "--ppa_enable", "LANstatus", "WANstatus=ENABLE"},
              .out = "Please enter the LAN state\n"},
             {.name = "enable_long_no_wan",
              .args = {"eth", "--ppa_enable", "LANstatus=ENABLE"},
              .out = "Please enter the WAN state\n"},
             {.name = "enable_long_no_wan_value",
              .args = {"eth", "--ppa_enable", "LANstatus=ENABLE", "WANstatus="},
              .out = "Please enter the WAN state\n"},
             {.name = "enable_long_bad_wan",
              .args = {"eth", "--ppa_enable", "LANstatus=ENABLE", "WANstatus=off"},
              .out = "Invalid option\n"});
