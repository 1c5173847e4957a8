// eth system services: -A/--sys_init, -U/--sys_uninit, -D/--sys_set,
// -I/--sys_get and their help screens.
#include <stdio.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "golden.h"
#include "screens.h"

namespace {

using golden::Case;

// The seven lines of a configuration as printed by a read or a write that
// verified every field.
std::string cfg(int pri, int sec, int act, int qos, int ipv6, int lte, int phy) {
  // Room for the longest result: the fixed text takes 108 characters and seven ints take at most
  // 11 each, as in -2147483648, which makes 185 plus the terminator. Recount this when a field or
  // a longer label is added, since snprintf would cut the text silently.
  char buf[256];
  // The seven arguments are plain ints, so the compiler can't notice two of them swapped; their
  // order must follow the labels, and it is also the word order of -D. A field that fails
  // verification prints a failure text without a newline in place of its line, which this helper
  // can't express, so the mismatch cases spell out their output.
  snprintf(buf, sizeof buf,
           "Primary WAN = %d\nSecondary WAN = %d\nSecondary Active = %d\nqosEnabled = %d\n"
           "ipv6Enabled = %d\nwanlteEnabled = %d\nwanphy = %d\n",
           pri, sec, act, qos, ipv6, lte, phy);
  // The conversion to std::string copies the text before the local buffer goes away.
  return buf;
}

// Builds the call line expected for a write. The arguments are the values handed to the platform,
// after parsing, not the words typed: "-2 5x 7 0 ETH -1 ' 9'" becomes set(-2, 5, 1, 0, 0, 1, 9),
// with 5x read up to its digits, ETH read as 0, and the flags 7 and -1 reduced to 1. The result
// defaults to success; a case that makes fapi_sys_set fail must pass the same number here, such as
// 5 in write_set_fails.
std::string set(int pri, int sec, int act, int qos, int ipv6, int lte, int phy, int result = 0) {
  // The fixed text takes 91 characters and eight ints at most 88, so 179 plus the terminator fit.
  char buf[256];
  // The field names here are those of the call log and differ from the printed labels in cfg, for
  // example priWan against "Primary WAN", so the two formats can't be merged. The result comes
  // last, after the arrow.
  snprintf(buf, sizeof buf,
           "fapi_sys_set priWan=%d secWan=%d secActive=%d qosEnabled=%d ipv6Enabled=%d "
           "wanlteEnabled=%d wanphy=%d -> %d",
           pri, sec, act, qos, ipv6, lte, phy, result);
  return buf;
}

// The line of a successful read. Its place in a call list carries meaning: a short write has one
// read after the write, to verify it, while a long write also has one before, to fetch the values
// that its words then change. A long write that stops on a bad word shows the first read alone,
// which proves that nothing was written. Failing reads are spelled out with their own result.
const std::string kGet = "fapi_sys_get -> 0";
// Closes the output of the cases here that end with a non-zero status, whatever the cause: a
// failed call or a field that read back differently. Complaints about missing words or unknown
// keys come without it and leave the status at 0. The space before the newline is part of the
// expected text.
const std::string kInvalid = "Invalid Command \n";

// The complaint of getopt about a short option without its argument. It goes to the error stream
// while the help screen goes to standard output, so the help cases check the two separately. For a
// long option the wording is different and names the option in full, which is why help_sys_set
// writes its own text.
std::string missing_arg(char letter) {
  // The first literal is made a std::string before the letter is added; a bare literal plus a char
  // would move the pointer instead of appending. For 'A' the line ends in -- 'A' and a newline.
  return std::string("quorvel: option requires an argument -- '") + letter + "'\n";
}

// Kept once because -D and --sys_set without an argument must show the same screen, and the long
// option has no letter of its own to look it up by.
const std::string kSysSetScreen = golden::screen_of('D');

// A stored configuration for the long write to start from.
const std::vector<std::vector<std::string>> kStored = {
    {"eth", "-D", "0", "2", "1", "1", "0", "1", "7"}};

}  // namespace

// kStored runs first where a case names it as setup, leaving 0 2 1 1 0 1 7. In write_long,
// priwan=ETH replaces just the first number with 1, so 1 2 1 1 0 1 7 is written and read back;
// without a setup the fields start at 0. When several things fail, the read-back's error wins over
// the write's (6 over 5), and the write's over the mismatch it causes (5, not 255). Negative
// results appear modulo 256: -4 as 252, -9 as 247. Results such as "0:-9" apply to successive
// calls, so the first read succeeds and the read-back fails.
GOLDEN_CASES(
    EthSys,
    // Load.
    {.name = "load",
     .args = {"eth", "-A", "1"},
     .out = "FAPI eth init SUCCESS..\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "load_fails",
     .args = {"eth", "-A", "1"},
     .out = "FAPI sys init FAIL..\n" + kInvalid,
     .status = 255,
     .calls = {"fapi_sys_init -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}}},
    // A later -A 0 stores nothing, so the failure stays the run's status.
    {.name = "load_fails_then_nothing",
     .args = {"eth", "-A", "1", "-A", "0"},
     .out = "FAPI sys init FAIL..\nNothing to be done..\n" + kInvalid,
     .status = 4,
     .calls = {"fapi_sys_init -> 4"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=4"}}},
    {.name = "load_zero", .args = {"eth", "-A", "0"}, .out = "Nothing to be done..\n"},
    {.name = "load_other_number", .args = {"eth", "-A", "2"}, .out = ""},
    {.name = "load_long",
     .args = {"eth", "--sys_init"},
     .out = "FAPI eth init SUCCESS\n",
     .calls = {"fapi_sys_init -> 0"}},
    {.name = "load_long_fails",
     .args = {"eth", "--sys_init"},
     .out = "FAPI eth init FAIL\n" + kInvalid,
     .status = 3,
     .calls = {"fapi_sys_init -> 3"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=3"}}},

    // Unload: the short form shuts acceleration down first and keeps only
    // the unload's status.
    {.name = "unload",
     .args = {"eth", "-U", "1"},
     .out = "PPA EXIT SUCCESS..\nFAPI sys uninit SUCCESS..\n",
     .calls = {"fapi_sys_ppa_uninit -> 0", "fapi_sys_uninit -> 0"}},
    {.name = "unload_ppa_exit_fails",
     .args = {"eth", "-U", "1"},
     .out = "PPA EXIT failed..\nFAPI sys uninit SUCCESS..\n",
     .calls = {"fapi_sys_ppa_uninit -> -1", "fapi_sys_uninit -> 0"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_ppa_uninit=-1"}}},
    {.name = "unload_fails",
     .args = {"eth", "-U", "1"},
     .out = "PPA EXIT SUCCESS..\nFAPI sy uninit failed..\n" + kInvalid,
     .status = 2,
     .calls = {"fapi_sys_ppa_uninit -> 0", "fapi_sys_uninit -> 2"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_uninit=2"}}},
    {.name = "unload_zero", .args = {"eth", "-U", "0"}, .out = "Nothing to be done..\n"},
    {.name = "unload_other_number", .args = {"eth", "-U", "-1"}, .out = ""},
    {.name = "unload_long",
     .args = {"eth", "--sys_uninit"},
     .out = "FAPI eth uninit SUCCESS\n",
     .calls = {"fapi_sys_uninit -> 0"}},
    {.name = "unload_long_fails",
     .args = {"eth", "--sys_uninit"},
     .out = "FAPI eth uninit failed\n" + kInvalid,
     .status = 255,
     .calls = {"fapi_sys_uninit -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_uninit=-1"}}},

    // Write, short syntax: seven numbers, flags 1 for any non-zero number.
    {.name = "write",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out = cfg(3, 0, 0, 0, 0, 0, 0),
     .calls = {set(3, 0, 0, 0, 0, 0, 0), kGet}},
    {.name = "write_numbers_and_flags",
     .args = {"eth", "-D", "-2", "5x", "7", "0", "ETH", "-1", " 9"},
     .out = cfg(-2, 5, 1, 0, 0, 1, 9),
     .calls = {set(-2, 5, 1, 0, 0, 1, 9), kGet}},
    // The glued argument word is the option word itself, read as 0.
    {.name = "write_glued",
     .args = {"eth", "-D3", "4", "1", "0", "0", "0", "5"},
     .out = cfg(0, 4, 1, 0, 0, 0, 5),
     .calls = {set(0, 4, 1, 0, 0, 0, 5), kGet}},
    {.name = "write_too_few_words",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0"},
     .out = "Please pass the required parameters!\n"},
    // The parser goes on after the seventh word.
    {.name = "read_write_read",
     .args = {"eth", "-I", "1", "-D", "1", "0", "0", "0", "0", "0", "0", "-I", "1"},
     .out = cfg(0, 0, 0, 0, 0, 0, 0) + cfg(1, 0, 0, 0, 0, 0, 0) + cfg(1, 0, 0, 0, 0, 0, 0),
     .calls = {kGet, set(1, 0, 0, 0, 0, 0, 0), kGet, kGet}},
    {.name = "write_mismatch",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out = "Primary WAN = 3\nsecWAN-FAPI_SYS_SET() FAILED.. Secondary Active = 0\n"
            "qosEnabled = 0\nipv6Enabled = 0\nwanlteEnabled = 0\nwanphy = 0\n" +
            kInvalid,
     .status = 255,
     .calls = {set(3, 0, 0, 0, 0, 0, 0), kGet},
     .env = {{"QUORVEL_SIM_VALUE", "sys.secWan=4"}}},
    // Every field read back differs: the seven failure texts run together on
    // one output line (the flags are compared as bytes: 1 written, 2 read).
    {.name = "write_every_field_differs",
     .args = {"eth", "-D", "1", "1", "1", "1", "1", "1", "1"},
     .out = "PriWAN-FAPI_SYS_SET() FAILED.. secWAN-FAPI_SYS_SET() FAILED.. "
            "secActive-FAPI_SYS_SET() FAILED.. qosEna-FAPI_SYS_SET() FAILED.. "
            "ipv6Ena-FAPI_SYS_SET() FAILED.. wanlteEna-FAPI_SYS_SET() FAILED.. "
            "wanphy-FAPI_SYS_SET() FAILED.. " +
            kInvalid,
     .status = 255,
     .calls = {set(1, 1, 1, 1, 1, 1, 1), kGet},
     .env = {{"QUORVEL_SIM_VALUE",
              "sys.priWan=2,sys.secWan=2,sys.secActive=2,sys.qosEnabled=2,sys.ipv6Enabled=2,"
              "sys.wanlteEnabled=2,sys.wanphy=2"}}},
    // A failed write is the status even though the read-back succeeded
    // (and takes precedence over the mismatch it causes).
    {.name = "write_set_fails",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out = "FAPI sys set failed..\nPriWAN-FAPI_SYS_SET() FAILED.. Secondary WAN = 0\n"
            "Secondary Active = 0\nqosEnabled = 0\nipv6Enabled = 0\nwanlteEnabled = 0\n"
            "wanphy = 0\n" +
            kInvalid,
     .status = 5,
     .calls = {set(3, 0, 0, 0, 0, 0, 0, 5), kGet},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_set=5"}}},
    {.name = "write_get_fails",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out = "FAPI sys get failed..\n" + kInvalid,
     .status = 254,
     .calls = {set(3, 0, 0, 0, 0, 0, 0), "fapi_sys_get -> -2"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=-2"}}},
    {.name = "write_both_fail",
     .args = {"eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out = "FAPI sys set failed..\nFAPI sys get failed..\n" + kInvalid,
     .status = 6,
     .calls = {set(3, 0, 0, 0, 0, 0, 0, 5), "fapi_sys_get -> 6"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_set=5,fapi_sys_get=6"}}},

    // Write, long syntax: starts from the stored configuration.
    {.name = "write_long",
     .args = {"eth", "--sys_set", "priwan=ETH"},
     .out = cfg(1, 2, 1, 1, 0, 1, 7),
     .calls = {kGet, set(1, 2, 1, 1, 0, 1, 7), kGet},
     .setup = kStored},
    {.name = "write_long_keys_and_names",
     .args = {"eth", "--sys_set", "PRIWAN=DSLPTM", "SecWan=eth", "secactive=NONE", "QOSENA=5",
              "IPV6ENA=0", "wanlteena=x", "WANPHY=CELL"},
     .out = cfg(3, -1, 0, 1, 0, 0, 5),
     .calls = {kGet, set(3, -1, 0, 1, 0, 0, 5), kGet},
     .setup = kStored},
    // WAN-mode keys take whole numbers as numbers; a later word wins.
    {.name = "write_long_numbers",
     .args = {"eth", "--sys_set", "priwan=3", "secwan=-2", "secActive=0", "wanphy=1", "qosena=1",
              "qosena=0"},
     .out = cfg(3, -2, 0, 0, 0, 1, 1),
     .calls = {kGet, set(3, -2, 0, 0, 0, 1, 1), kGet},
     .setup = kStored},
    {.name = "write_long_not_numbers",
     .args = {"eth", "--sys_set", "priwan=3x", "secwan=+4", "secActive=5", "wanphy= 1"},
     .out = cfg(-1, 4, 1, 0, 0, 0, -1),
     .calls = {kGet, set(-1, 4, 1, 0, 0, 0, -1), kGet}},
    {.name = "write_long_unknown_key",
     .args = {"eth", "--sys_set", "qosenabled=1", "ipv6ena=1"},
     .out = "Please enter valid parameters\n" + cfg(0, 0, 0, 0, 1, 0, 0),
     .calls = {kGet, set(0, 0, 0, 0, 1, 0, 0), kGet}},
    {.name = "write_long_no_value",
     .args = {"eth", "--sys_set", "priwan=ETH", "qosena="},
     .out = "Please enter the WAN Mode\n",
     .calls = {kGet}},
    {.name = "write_long_no_key",
     .args = {"eth", "--sys_set", "priwan=ETH", "=="},
     .out = "Please enter the required parameter\n",
     .calls = {kGet}},
    // Without the stored values nothing is written.
    {.name = "write_long_first_get_fails",
     .args = {"eth", "--sys_set", "priwan=ETH"},
     .out = "FAPI sys get failed\n" + kInvalid,
     .status = 252,
     .calls = {"fapi_sys_get -> -4"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=-4"}}},
    {.name = "write_long_set_fails",
     .args = {"eth", "--sys_set", "qosena=0"},
     .out = "FAPI sys set failed..\n" + cfg(0, 0, 0, 0, 0, 0, 0) + kInvalid,
     .status = 7,
     .calls = {kGet, set(0, 0, 0, 0, 0, 0, 0, 7), kGet},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_set=7"}}},
    {.name = "write_long_get_fails",
     .args = {"eth", "--sys_set", "qosena=1"},
     .out = "FAPI sys get failed..\n" + kInvalid,
     .status = 247,
     .calls = {kGet, set(0, 0, 0, 1, 0, 0, 0), "fapi_sys_get -> -9"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=0:-9"}}},
    // The last failure text has no newline: main's line follows on it.
    {.name = "write_long_mismatch",
     .args = {"eth", "--sys_set", "wanphy=1"},
     .out = "Primary WAN = 0\nSecondary WAN = 0\nSecondary Active = 0\nqosEnabled = 0\n"
            "ipv6Enabled = 0\nwanlteEnabled = 0\nwanphy-FAPI_SYS_SET() FAILED.. " +
            kInvalid,
     .status = 255,
     .calls = {kGet, set(0, 0, 0, 0, 0, 0, 1), kGet},
     .env = {{"QUORVEL_SIM_VALUE", "sys.wanphy=3"}}},

    // Read.
    {.name = "read_long",
     .args = {"eth", "--sys_get"},
     .out = cfg(0, 2, 1, 1, 0, 1, 7),
     .calls = {kGet},
     .setup = kStored},
    // A failed read prints what the record held: here the write's read-back.
    {.name = "read_fails_after_write",
     .args = {"eth", "-D", "1", "0", "0", "0", "0", "0", "0", "-I", "1"},
     .out = cfg(1, 0, 0, 0, 0, 0, 0) + "FAPI sys get failed..\n" + cfg(1, 0, 0, 0, 0, 0, 0) +
            kInvalid,
     .status = 255,
     .calls = {set(1, 0, 0, 0, 0, 0, 0), kGet, "fapi_sys_get -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=0:-1"}}},
    {.name = "read_long_fails",
     .args = {"eth", "--sys_get"},
     .out = "FAPI sys get failed..\n" + cfg(0, 0, 0, 0, 0, 0, 0) + kInvalid,
     .status = 3,
     .calls = {"fapi_sys_get -> 3"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_get=3"}}},

    // Help screens.
    {.name = "help_A",
     .args = {"eth", "-A"},
     .out = golden::screen_of('A'),
     .err = missing_arg('A')},
    {.name = "help_U",
     .args = {"eth", "-U"},
     .out = golden::screen_of('U'),
     .err = missing_arg('U')},
    {.name = "help_D", .args = {"eth", "-D"}, .out = kSysSetScreen, .err = missing_arg('D')},
    {.name = "help_sys_set",
     .args = {"eth", "--sys_set"},
     .out = kSysSetScreen,
     .err = "quorvel: option '--sys_set' requires an argument\n"},
    {.name = "help_I",
     .args = {"eth", "-I"},
     .out = golden::screen_of('I'),
     .err = missing_arg('I')});
