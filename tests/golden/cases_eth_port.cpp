// quorvel eth: the nine switch port commands (-E -H -X -L -Y -N -Z -O -B) in
// both syntaxes: their checks in order, every message, the values handed to
// the platform, and the statuses of failed platform calls.
#include <string>
#include <utility>
#include <vector>

#include "golden.h"

namespace {

using golden::Case;
using Env = std::vector<std::pair<std::string, std::string>>;

// Makes the simulated platform return chosen results. The text is the function name, an equals
// sign and the result, or several results split by colons for successive calls:
// "fapi_port_getstatus=3:0:7" gives 3, then 0, then 7 in short_last_failure_wins. The same numbers
// must appear after the arrows in the case's call list.
Env forced(const std::string &results) { return {{"QUORVEL_SIM_RESULT", results}}; }
// Sets the value a query hands back while the call itself still succeeds, so the listed result
// stays 0. With "linkState=1" the call ends in "-> 0" and the user sees the link down. The -B
// cases use forced() instead, because there the result of the call is the port id.
Env reported(const std::string &values) { return {{"QUORVEL_SIM_VALUE", values}}; }

// Answer of the short syntax to a port it does not accept. The long syntax has no such check, so a
// port like 99 there reaches the platform and fails with that command's own message and kFailed.
const std::string kInvalidPort = "Invalid PortId Entered\n";
// Printed once, after the output of all options on the line, and not next to the failure it
// belongs to. In short_failure_kept the empty line of the later successful -N comes before it, and
// in short_last_failure_wins two failures still give one such line. A case that expects it also
// expects a non-zero status.
const std::string kFailed = "Invalid Command \n";

// Long syntax: the first parameter word `portid=<port>` of every command but
// --get_portid, with the command's own messages for a word that yields no
// token, a key other than "portid", and no value (some print an empty line
// once the key has passed).
struct FirstWord {
  // Option name without its dashes. It serves twice: first_word_cases() puts "--" in front of it
  // for the command line and uses it bare as the start of the case name, so two rows with the same
  // option would give equal names.
  std::string option;
  // Expected both for a lone "=" and for an empty word, since neither leaves anything once the
  // word is split at the equals sign. Like the other messages it is stored without its newline,
  // which first_word_cases() adds.
  std::string no_token;
  // Provoked with the word "port", a mere beginning of "portid", so a key that only starts the
  // right way must be refused. Upper and lower case do not matter: E_long_key_any_case passes with
  // PORTID.
  std::string wrong_key;
  // True if the command prints an empty line as soon as the key is accepted. It affects only the
  // no_value case, since the other checks stop earlier. The same line shows up in the full cases:
  // "\nportid = 2" for --get_linkstatus, but "Port=2" at once for --get_portstatus.
  bool blank_after_key;
  // Expected for the bare word "portid", where the key is right but nothing follows it. The text
  // may equal wrong_key, as for get_duplex; there only the empty line in front tells the two
  // outcomes apart.
  std::string no_value;
};

// The no_token message of all eight rows. It differs in its capitals from the wrong_key text of
// get_rate, "Please enter the required parameter", so the two must not be merged.
const std::string kRequired = "Please enter the Required Parameter";

// One row per command, with values in the member order of FirstWord. The near-equal texts are
// separate on purpose of the checks: final dots, exclamation marks and capitals differ between
// commands. The table has to stay below kRequired, because objects at namespace scope in one file
// are initialised in the order of their definition and the rows copy that string. A new row adds
// four cases without further code.
const std::vector<FirstWord> kFirstWords = {
    {"get_linkstatus", kRequired, "Please enter the correct portid", true,
     "Please enter the portid"},
    {"set_linkstatus", kRequired, "Please enter the correct portid", true,
     "Please enter the portid!!!!"},
    {"get_portstatus", kRequired, "Please enter the correct portid", false,
     "Please enter the correct portid"},
    {"set_portstatus", kRequired, "Please enter the correct portid.", true,
     "Please enter the portid."},
    {"get_rate", kRequired, "Please enter the required parameter", false,
     "Please enter the correct portid"},
    {"set_rate", kRequired, "Please enter the correct portid", true,
     "Please enter a valid port number"},
    {"get_duplex", kRequired, "Please enter the correct portid", true,
     "Please enter the correct portid"},
    {"set_duplex", kRequired, "Please enter a valid number!", false,
     "Please enter a valid port number!"},
};

// Each check ends the process with status 0 before the platform is called.
// The words also show the order: "port" has no value either, but the key is
// checked first; a setter's missing second word comes after all of these.
std::vector<Case> first_word_cases() {
  // Collects four cases for each row, 32 in all. None sets a call list or a status, as the process
  // is expected to stop at the first word.
  std::vector<Case> cases;
  for (const FirstWord &f : kFirstWords) {
    // The option and its parameter word stay separate arguments. For get_rate this gives
    // "--get_rate" followed by "=", "", "port" or "portid".
    std::string opt = "--" + f.option;
    // Worked out once per row but used only in the last case below, the one case whose key passes.
    std::string blank = f.blank_after_key ? "\n" : "";
    // The word consists of the separator alone, so there is neither a key nor a value, and the
    // complaint is about the missing parameter and not about a wrong key.
    cases.push_back(
        {.name = f.option + "_only_equals", .args = {"eth", opt, "="}, .out = f.no_token + "\n"});
    // The argument is present but has no characters, which is not the same as leaving it out. It
    // must end in the same message as the lone "=".
    cases.push_back(
        {.name = f.option + "_empty_word", .args = {"eth", opt, ""}, .out = f.no_token + "\n"});
    // This word has two faults, a wrong key and no value. Expecting wrong_key without the empty
    // line pins the key check as the earlier one.
    cases.push_back(
        {.name = f.option + "_wrong_key", .args = {"eth", opt, "port"}, .out = f.wrong_key + "\n"});
    // For get_linkstatus this expects "\nPlease enter the portid\n"; for get_rate, with no empty
    // line, "Please enter the correct portid\n". The setters get no second word here and must
    // still complain about the port.
    cases.push_back({.name = f.option + "_no_value",
                     .args = {"eth", opt, "portid"},
                     .out = blank + f.no_value + "\n"});
  }
  return cases;
}

// Short syntax: the port is checked first, before a setter looks for its
// second word; outside 1..15 nothing reaches the platform.
struct BadPort {
  // Ending of the case name. It starts with the option letter, so equal faults of different
  // options, like E_sixteen and X_sixteen, stay distinct.
  std::string name;
  // The words after "eth", which short_port_cases() puts in front, so a row must not repeat it.
  std::vector<std::string> args;
};

// Covers the eight short options that take a port number; -B is absent because it takes an
// interface name. All rows share one expected output without an echo, so the check must come
// before anything is printed about the port.
std::vector<Case> short_port_cases() {
  // 0 and 16 are the values just outside the accepted range. "abc" has no digits to read and is
  // refused as well, while "2x" in E_short_digits_first counts as 2. The word "-1" is taken as the
  // argument of -E although it starts with a dash. The rows named "before" leave out the second
  // word, so a command that looked for it first would print a different message; H_with_state has
  // a good second word and must fail all the same.
  const std::vector<BadPort> rows = {
      {"E_zero", {"-E", "0"}},          {"E_sixteen", {"-E", "16"}},
      {"E_no_digits", {"-E", "abc"}},   {"E_negative", {"-E", "-1"}},
      {"X_sixteen", {"-X", "16"}},      {"Y_zero", {"-Y", "0"}},
      {"Z_sixteen", {"-Z", "16"}},      {"H_before_state", {"-H", "16"}},
      {"L_before_status", {"-L", "0"}}, {"N_before_rate", {"-N", "16"}},
      {"O_before_mode", {"-O", "0"}},   {"H_with_state", {"-H", "0", "up"}},
  };
  // Holds one case per row, twelve in all.
  std::vector<Case> cases;
  for (const BadPort &row : rows) {
    // A fresh list for each row, since the row's words are appended to it; sharing one list would
    // carry the words of earlier rows along.
    std::vector<std::string> args = {"eth"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // No call list and no status are set, so a port that slipped through to the platform would not
    // fit the case.
    cases.push_back({.name = "short_bad_port_" + row.name, .args = args, .out = kInvalidPort});
  }
  return cases;
}

// The words that select a link state (any case) and the text handed on.
std::vector<Case> link_state_word_cases() {
  // Each word is paired with the exact text the platform receives. There are two texts only,
  // "Enabled" and "Disabled", whatever the spelling on the command line; the user's own spelling
  // is not passed on. The word "on" is not among them and is refused in H_short_invalid_state.
  const std::vector<std::pair<std::string, std::string>> words = {
      {"up", "Enabled"},    {"UP", "Enabled"},    {"Enable", "Enabled"},   {"enabled", "Enabled"},
      {"down", "Disabled"}, {"DOWN", "Disabled"}, {"disable", "Disabled"}, {"DISABLED", "Disabled"},
  };
  // Holds two cases per word, one for each syntax, sixteen in all.
  std::vector<Case> cases;
  // The word goes into the case name unchanged, so "up" and "UP" give names that differ only in
  // case. The names must be compared with case for the cases to stay distinct.
  for (const auto &[word, state] : words) {
    // Built once and expected from both syntaxes, which ties them to the same platform call. For
    // "DOWN" it reads fapi_port_setLinkState port=2 state="Disabled" -> 0.
    std::string call = "fapi_port_setLinkState port=2 state=\"" + state + "\" -> 0";
    // The short form starts directly with the echo of the port. The long form below has an empty
    // line first, as the set_linkstatus row of kFirstWords says with its true flag.
    cases.push_back({.name = "H_short_word_" + word,
                     .args = {"eth", "-H", "2", word},
                     .out = "portid = 2\nLink Status for port 2 success\n",
                     .calls = {call}});
    // The second word's key is never examined.
    cases.push_back({.name = "H_long_word_" + word,
                     .args = {"eth", "--set_linkstatus", "portid=2", "x=" + word},
                     .out = "\nportid = 2\nLink Status for port 2 success\n",
                     .calls = {call}});
  }
  return cases;
}

// Port status values: the short syntax takes the words ENABLE and DISABLE
// (any case) as 1 and 0 and any other word as a number; the long syntax
// takes only the two words.
struct StatusWord {
  // Gets "L_" in front when the case is built. The words "short" and "long" in it tell the syntax;
  // nothing in the code derives the arguments from them.
  std::string name;
  // Full option with its words, without the leading "eth", so that rows of both syntaxes fit one
  // table.
  std::vector<std::string> args;
  // A success prints only an empty line in the short syntax. The long syntax expects two newlines,
  // the first of them from the accepted portid key.
  std::string out;
  // The number expected in the platform call, not the exit status of the process. It is placed in
  // the text of the call and never in the .status member of the case.
  int status;
};

// Turns each row into a case that expects exactly one successful call, so the words are judged by
// the number that reaches the platform. The output could not tell them apart: ENABLE and DISABLE
// print the same.
std::vector<Case> port_status_word_cases() {
  // "1st" is read up to its first non-digit and gives 1. "on" has no digits and gives 0, so in the
  // short syntax it disables the port instead of being refused. The long rows stick to the two
  // words, because status=1 is turned down there, as L_long_number_refused shows. The key x in
  // long_any_key shows that only the value of the second word counts.
  const std::vector<StatusWord> rows = {
      {"short_ENABLE", {"-L", "2", "ENABLE"}, "\n", 1},
      {"short_enable", {"-L", "2", "enable"}, "\n", 1},
      {"short_DISABLE", {"-L", "2", "DISABLE"}, "\n", 0},
      {"short_one", {"-L", "2", "1"}, "\n", 1},
      {"short_zero", {"-L", "2", "0"}, "\n", 0},
      {"short_digits_first", {"-L", "2", "1st"}, "\n", 1},
      {"short_other_word", {"-L", "2", "on"}, "\n", 0},
      {"long_ENABLE", {"--set_portstatus", "portid=2", "status=ENABLE"}, "\n\n", 1},
      {"long_disable", {"--set_portstatus", "portid=2", "status=disable"}, "\n\n", 0},
      {"long_any_key", {"--set_portstatus", "portid=2", "x=Enable"}, "\n\n", 1},
  };
  // Holds one case per row, seven short and three long.
  std::vector<Case> cases;
  for (const StatusWord &row : rows) {
    // Starts anew for each row, so the list ends up as "eth" plus the words of this row only.
    std::vector<std::string> args = {"eth"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // For short_other_word this gives the case L_short_other_word with the call
    // fapi_port_setstatus port=2 status=0 -> 0. The result is fixed at 0, so rows that should fail
    // do not belong in the table.
    cases.push_back(
        {.name = "L_" + row.name,
         .args = args,
         .out = row.out,
         .calls = {"fapi_port_setstatus port=2 status=" + std::to_string(row.status) + " -> 0"}});
  }
  return cases;
}

// Only 10, 100 and 1000 are rates: a number between them or just below one
// is refused in both syntaxes, and the platform is not called.
std::vector<Case> refused_rate_cases() {
  // Holds two cases per rate, four in all, without calls or a status.
  std::vector<Case> cases;
  // The list holds plain literals. Naming the type std::string converts each one, which the joins
  // below need: a literal plus a character pointer would not compile. Both numbers lie between 10
  // and 1000, so a mere range check would let them through.
  for (const std::string rate : {"50", "999"}) {
    // The short syntax has its own wording, "Only below rates must be provided", and ends with a
    // newline after 1000.
    cases.push_back(
        {.name = "N_short_refused_" + rate,
         .args = {"eth", "-N", "2", rate},
         .out = "Invalid bit rate.Only below rates must be provided.\n10\n100\n1000\n"});
    // The long text begins with the empty line printed after the portid key, says "Only following
    // rates are valid" and ends in a blank after the last newline. That blank is part of the
    // expected output and must not be trimmed.
    cases.push_back(
        {.name = "N_long_refused_" + rate,
         .args = {"eth", "--set_rate", "portid=2", "rate=" + rate},
         .out = "\nInvalid bit rate.Only following rates are valid.\n10\n100\n1000\n "});
  }
  return cases;
}

}  // namespace

// Long syntax: a negative port is passed on as converted, and every echo
// shows it signed.
GOLDEN_CASES(EthPortLongNegative,
             {.name = "E_long",
              .args = {"eth", "--get_linkstatus", "portid=-1"},
              .out = "\nportid = -1\nget link status failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_getLinkState port=-1 -> -1"}},
             {.name = "H_long",
              .args = {"eth", "--set_linkstatus", "portid=-1", "status=up"},
              .out = "\nportid = -1\nSet link status for port -1  failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_setLinkState port=-1 state=\"Enabled\" -> -1"}},
             {.name = "X_long",
              .args = {"eth", "--get_portstatus", "portid=-1"},
              .out = "Port=-1\nfapi get status failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_getstatus port=-1 -> -1"}},
             {.name = "L_long",
              .args = {"eth", "--set_portstatus", "portid=-1", "status=enable"},
              .out = "\nstatus failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_setstatus port=-1 status=1 -> -1"}},
             {.name = "Y_long",
              .args = {"eth", "--get_rate", "portid=-1"},
              .out = "port=-1\nget bit rate failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_getbitrate port=-1 -> -1"}},
             {.name = "N_long",
              .args = {"eth", "--set_rate", "portid=-1", "rate=100"},
              .out = "\nfapi set bitrate failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_setbitrate port=-1 rate=100 -> -1"}},
             {.name = "Z_long",
              .args = {"eth", "--get_duplex", "portid=-1"},
              .out = "\nport=-1\nget duplex mode failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_getDuplexMode port=-1 -> -1"}},
             {.name = "O_long",
              .args = {"eth", "--set_duplex", "portid=-1", "mode=full"},
              .out = "Port =-1 Duplex mode = Full\nfapi port set Deuplex mode failed\n" + kFailed,
              .status = 255,
              .calls = {"fapi_port_setDuplexMode port=-1 mode=\"Full\" -> -1"}});

// GOLDEN_CASES takes the vector of a builder function here, where the group above is given a
// written-out list. These cases stop at the first parameter word; full runs of the long syntax are
// in EthPort.
GOLDEN_CASES(EthPortFirstWord, first_word_cases());
// The counterpart for ports that the long syntax lets through is EthPortLongNegative, where -1
// reaches the platform and fails there.
GOLDEN_CASES(EthPortShortPort, short_port_cases());
// Accepted words only. The refused word, the missing word and the failing call are in the H cases
// of EthPort.
GOLDEN_CASES(EthPortLinkWords, link_state_word_cases());
// Only successful calls. L_short_number_passed in EthPort has the failing side: 5 is handed on and
// the platform answers -1.
GOLDEN_CASES(EthPortStatusWords, port_status_word_cases());
// Rates that are read as numbers yet refused. EthPort adds "1G", which reads as 1, and "10Mb",
// which reads as 10 and is accepted.
GOLDEN_CASES(EthPortRefusedRates, refused_rate_cases());

// The exit status is the low byte of the last failed result: -1 gives 255, -5 gives 251, and 256,
// whose low byte is 0, gives 1. Cases with .setup run another command first and read its effect
// back; .calls lists only the calls of the command under test. With no reported value, these cases
// see link up, status 1, rate 1000 and full duplex. A port such as 0, 16 or 99 needs no forced()
// to fail, since the simulated platform answers -1 by itself.
GOLDEN_CASES(
    EthPort,
    // Query link state. The user sees 1 for up and 0 for down, the reverse
    // of the platform's value; other values print only the echo.
    {.name = "E_short_up",
     .args = {"eth", "-E", "2"},
     .out = "portid = 2\nstatus = 1\n Port number 2 link status is up\n",
     .calls = {"fapi_port_getLinkState port=2 -> 0"}},
    {.name = "E_short_down",
     .args = {"eth", "-E", "15"},
     .out = "portid = 15\nstatus = 0\n Port number 15 link status is down\n",
     .calls = {"fapi_port_getLinkState port=15 -> 0"},
     .env = reported("linkState=1")},
    {.name = "E_short_other_state",
     .args = {"eth", "-E", "1"},
     .out = "portid = 1\n",
     .calls = {"fapi_port_getLinkState port=1 -> 0"},
     .env = reported("linkState=2")},
    {.name = "E_short_digits_first",
     .args = {"eth", "-E", "2x"},
     .out = "portid = 2\nstatus = 1\n Port number 2 link status is up\n",
     .calls = {"fapi_port_getLinkState port=2 -> 0"}},
    // A glued argument is not read: the port word is the option word itself.
    {.name = "E_short_glued",
     .args = {"eth", "-E3"},
     .out = "Invalid option entered!!\n" + kInvalidPort},
    {.name = "E_short_fails",
     .args = {"eth", "-E", "2"},
     .out = "portid = 2\nget link status failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getLinkState port=2 -> -1"},
     .env = forced("fapi_port_getLinkState=-1")},
    {.name = "E_long_up",
     .args = {"eth", "--get_linkstatus", "portid=2"},
     .out = "\nportid = 2\nstatus = 1\n Port number 2 link status is up\n",
     .calls = {"fapi_port_getLinkState port=2 -> 0"}},
    {.name = "E_long_key_any_case",
     .args = {"eth", "--get_linkstatus", "PORTID=3"},
     .out = "\nportid = 3\nstatus = 0\n Port number 3 link status is down\n",
     .calls = {"fapi_port_getLinkState port=3 -> 0"},
     .env = reported("linkState=1")},
    // The long syntax passes any port on; the platform refuses this one.
    {.name = "E_long_port_unchecked",
     .args = {"eth", "--get_linkstatus", "portid=99"},
     .out = "\nportid = 99\nget link status failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getLinkState port=99 -> -1"}},
    {.name = "E_long_fails_status_passed",
     .args = {"eth", "--get_linkstatus", "portid=2"},
     .out = "\nportid = 2\nget link status failed\n" + kFailed,
     .status = 7,
     .calls = {"fapi_port_getLinkState port=2 -> 7"},
     .env = forced("fapi_port_getLinkState=7")},

    // Set link state. The echo comes before the state word is examined.
    {.name = "H_readback",
     .args = {"eth", "-E", "2"},
     .out = "portid = 2\nstatus = 0\n Port number 2 link status is down\n",
     .calls = {"fapi_port_getLinkState port=2 -> 0"},
     .setup = {{"eth", "-H", "2", "down"}}},
    {.name = "H_short_invalid_state",
     .args = {"eth", "-H", "2", "on"},
     .out = "portid = 2\nInvalid status.Please enter any below parameters.\n"
            "up/UP/Up/Enable/Enabled\ndown/DOWN/Down/Disable/Disabled\n"},
    {.name = "H_short_no_state",
     .args = {"eth", "-H", "2"},
     .out = "Please enter the link state\n"},
    {.name = "H_short_fails",
     .args = {"eth", "-H", "3", "up"},
     .out = "portid = 3\nSet link status for port 3  failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setLinkState port=3 state=\"Enabled\" -> -1"},
     .env = forced("fapi_port_setLinkState=-1")},
    {.name = "H_long_invalid_state",
     .args = {"eth", "--set_linkstatus", "portid=2", "status=on"},
     .out = "\nportid = 2\nInvalid status.Please enter any below parameters\n"
            "up/Enable/Enabled\ndown/Disable/Disabled\n"},
    {.name = "H_long_no_second_word",
     .args = {"eth", "--set_linkstatus", "portid=2"},
     .out = "\nPlease enter the status..!!!\n"},
    {.name = "H_long_second_word_no_value",
     .args = {"eth", "--set_linkstatus", "portid=2", "up"},
     .out = "\nPlease enter the status..!!!\n"},
    {.name = "H_long_fails",
     .args = {"eth", "--set_linkstatus", "portid=0", "status=Enabled"},
     .out = "\nportid = 0\nSet link status for port 0  failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setLinkState port=0 state=\"Enabled\" -> -1"}},

    // Query port status: the long syntax has texts of its own and no empty
    // line.
    {.name = "X_short",
     .args = {"eth", "-X", "2"},
     .out = "port=2\nStatus=1\n",
     .calls = {"fapi_port_getstatus port=2 -> 0"}},
    {.name = "X_short_reported",
     .args = {"eth", "-X", "2"},
     .out = "port=2\nStatus=-7\n",
     .calls = {"fapi_port_getstatus port=2 -> 0"},
     .env = reported("portStatus=-7")},
    {.name = "X_short_fails",
     .args = {"eth", "-X", "2"},
     .out = "port=2\nport status failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getstatus port=2 -> -1"},
     .env = forced("fapi_port_getstatus=-1")},
    {.name = "X_long",
     .args = {"eth", "--get_portstatus", "portid=2"},
     .out = "Port=2\nPort Status=1\n",
     .calls = {"fapi_port_getstatus port=2 -> 0"}},
    // A failure whose low byte is zero still exits non-zero.
    {.name = "X_long_fails_256",
     .args = {"eth", "--get_portstatus", "portid=2"},
     .out = "Port=2\nfapi get status failed\n" + kFailed,
     .status = 1,
     .calls = {"fapi_port_getstatus port=2 -> 256"},
     .env = forced("fapi_port_getstatus=256")},

    // Set port status (the accepted words are in EthPortStatusWords).
    {.name = "L_readback",
     .args = {"eth", "-X", "3"},
     .out = "port=3\nStatus=0\n",
     .calls = {"fapi_port_getstatus port=3 -> 0"},
     .setup = {{"eth", "-L", "3", "DISABLE"}}},
    // Any number is passed on; the platform takes only 0 and 1.
    {.name = "L_short_number_passed",
     .args = {"eth", "-L", "2", "5"},
     .out = "status failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setstatus port=2 status=5 -> -1"}},
    {.name = "L_short_no_status", .args = {"eth", "-L", "2"}, .out = "please enter the status\n"},
    {.name = "L_long_number_refused",
     .args = {"eth", "--set_portstatus", "portid=2", "status=1"},
     .out = "\nInvalid option.Please enter any of below status\n"
            "Enable/enable/ENABLE\nDisable/disable/DISABLE\n"},
    {.name = "L_long_no_second_word",
     .args = {"eth", "--set_portstatus", "portid=2"},
     .out = "\nPlease enter the status.\n"},
    {.name = "L_long_second_word_no_value",
     .args = {"eth", "--set_portstatus", "portid=2", "ENABLE"},
     .out = "\nPlease enter the status.\n"},
    {.name = "L_long_fails",
     .args = {"eth", "--set_portstatus", "portid=16", "status=enable"},
     .out = "\nstatus failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setstatus port=16 status=1 -> -1"}},

    // Query bit rate.
    {.name = "Y_short",
     .args = {"eth", "-Y", "2"},
     .out = "port=2\nSpeed=1000\n",
     .calls = {"fapi_port_getbitrate port=2 -> 0"}},
    {.name = "Y_short_reported",
     .args = {"eth", "-Y", "2"},
     .out = "port=2\nSpeed=2500\n",
     .calls = {"fapi_port_getbitrate port=2 -> 0"},
     .env = reported("bitRate=2500")},
    {.name = "Y_short_fails",
     .args = {"eth", "-Y", "2"},
     .out = "port=2\nget bitrate failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getbitrate port=2 -> -1"},
     .env = forced("fapi_port_getbitrate=-1")},
    {.name = "Y_long_fails",
     .args = {"eth", "--get_rate", "portid=2"},
     .out = "port=2\nget bit rate failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getbitrate port=2 -> -1"},
     .env = forced("fapi_port_getbitrate=-1")},

    // Set bit rate: 10, 100 or 1000 after the number is read.
    {.name = "N_short_100",
     .args = {"eth", "-N", "2", "100"},
     .out = "\n",
     .calls = {"fapi_port_setbitrate port=2 rate=100 -> 0"}},
    {.name = "N_short_digits_first",
     .args = {"eth", "-N", "2", "10Mb"},
     .out = "\n",
     .calls = {"fapi_port_setbitrate port=2 rate=10 -> 0"}},
    {.name = "N_short_invalid_rate",
     .args = {"eth", "-N", "2", "1G"},
     .out = "Invalid bit rate.Only below rates must be provided.\n10\n100\n1000\n"},
    {.name = "N_short_no_rate",
     .args = {"eth", "-N", "2"},
     .out = "Please pass the required parameters\n"},
    {.name = "N_short_fails",
     .args = {"eth", "-N", "2", "1000"},
     .out = "status failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setbitrate port=2 rate=1000 -> -1"},
     .env = forced("fapi_port_setbitrate=-1")},
    {.name = "N_long",
     .args = {"eth", "--set_rate", "portid=2", "x=1000"},
     .out = "\n\n",
     .calls = {"fapi_port_setbitrate port=2 rate=1000 -> 0"}},
    {.name = "N_long_readback",
     .args = {"eth", "--get_rate", "portid=4"},
     .out = "port=4\nSpeed=10\n",
     .calls = {"fapi_port_getbitrate port=4 -> 0"},
     .setup = {{"eth", "--set_rate", "portid=4", "rate=10"}}},
    // Written as a format: no newline after the closing blank.
    {.name = "N_long_invalid_rate",
     .args = {"eth", "--set_rate", "portid=2", "rate=1G"},
     .out = "\nInvalid bit rate.Only following rates are valid.\n10\n100\n1000\n "},
    {.name = "N_long_no_rate",
     .args = {"eth", "--set_rate", "portid=2", "rate"},
     .out = "\nPlease enter the valid rate\n"},
    {.name = "N_long_fails",
     .args = {"eth", "--set_rate", "portid=99", "rate=100"},
     .out = "\nfapi set bitrate failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setbitrate port=99 rate=100 -> -1"}},

    // Query duplex mode.
    {.name = "Z_short_full",
     .args = {"eth", "-Z", "2"},
     .out = "port=2\nDuplex Mode = Full Duplex Mode\n",
     .calls = {"fapi_port_getDuplexMode port=2 -> 0"}},
    {.name = "Z_short_half",
     .args = {"eth", "-Z", "2"},
     .out = "port=2\nDuplex Mode = Half Duplex Mode\n",
     .calls = {"fapi_port_getDuplexMode port=2 -> 0"},
     .env = reported("duplexMode=1")},
    {.name = "Z_short_other_mode",
     .args = {"eth", "-Z", "2"},
     .out = "port=2\n",
     .calls = {"fapi_port_getDuplexMode port=2 -> 0"},
     .env = reported("duplexMode=2")},
    {.name = "Z_short_fails",
     .args = {"eth", "-Z", "2"},
     .out = "port=2\nget duplex mode failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getDuplexMode port=2 -> -1"},
     .env = forced("fapi_port_getDuplexMode=-1")},
    {.name = "Z_long_fails",
     .args = {"eth", "--get_duplex", "portid=2"},
     .out = "\nport=2\nget duplex mode failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_getDuplexMode port=2 -> -1"},
     .env = forced("fapi_port_getDuplexMode=-1")},

    // Set duplex mode. The long syntax prints nothing after a success.
    {.name = "O_short_half",
     .args = {"eth", "-O", "2", "half"},
     .out = "quorvel - Port =2 Duplex mode = Half\n\n",
     .calls = {"fapi_port_setDuplexMode port=2 mode=\"Half\" -> 0"}},
    {.name = "O_short_invalid_mode",
     .args = {"eth", "-O", "2", "auto"},
     .out = "Invalid Mode. Please enter the below any Mode.\nFULL/Full/full\nHALF/Half/half\n"},
    {.name = "O_short_no_mode",
     .args = {"eth", "-O", "2"},
     .out = "Please enter a valid portid or duplex mode\n"},
    {.name = "O_short_fails",
     .args = {"eth", "-O", "2", "Full"},
     .out = "quorvel - Port =2 Duplex mode = Full\nstatus failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setDuplexMode port=2 mode=\"Full\" -> -1"},
     .env = forced("fapi_port_setDuplexMode=-1")},
    {.name = "O_long_full",
     .args = {"eth", "--set_duplex", "portid=2", "mode=FULL"},
     .out = "Port =2 Duplex mode = Full\n",
     .calls = {"fapi_port_setDuplexMode port=2 mode=\"Full\" -> 0"}},
    {.name = "O_long_readback",
     .args = {"eth", "--get_duplex", "portid=3"},
     .out = "\nport=3\nDuplex Mode = Half Duplex Mode\n",
     .calls = {"fapi_port_getDuplexMode port=3 -> 0"},
     .setup = {{"eth", "--set_duplex", "portid=3", "x=half"}}},
    {.name = "O_long_no_mode",
     .args = {"eth", "--set_duplex", "portid=2", "mode"},
     .out = "Please enter a valid duplex mode \n"},
    {.name = "O_long_invalid_mode",
     .args = {"eth", "--set_duplex", "portid=2", "mode=auto"},
     .out = "Please enter a valid duplex mode\n"},
    {.name = "O_long_fails",
     .args = {"eth", "--set_duplex", "portid=0", "mode=half"},
     .out = "Port =0 Duplex mode = Half\nfapi port set Deuplex mode failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_port_setDuplexMode port=0 mode=\"Half\" -> -1"}},

    // Port id of an interface: a result of 0 or below is a failure; 0 gives
    // status -1, others their own value.
    {.name = "B_short",
     .args = {"eth", "-B", "eth1"},
     .out = "interface name = eth1\nPortId=5\n",
     .calls = {"fapi_get_portid ifName=\"eth1\" -> 5"}},
    {.name = "B_short_unknown",
     .args = {"eth", "-B", "wlan0"},
     .out = "interface name = wlan0\nGet PortId failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"wlan0\" -> -1"}},
    {.name = "B_short_zero",
     .args = {"eth", "-B", "eth0_1"},
     .out = "interface name = eth0_1\nGet PortId failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"eth0_1\" -> 0"},
     .env = forced("fapi_get_portid=0")},
    {.name = "B_short_negative",
     .args = {"eth", "-B", "eth0_1"},
     .out = "interface name = eth0_1\nGet PortId failed\n" + kFailed,
     .status = 254,
     .calls = {"fapi_get_portid ifName=\"eth0_1\" -> -2"},
     .env = forced("fapi_get_portid=-2")},
    // A glued name reads the option word itself, and parsing goes on past it
    // instead of reading that word again and again.
    {.name = "B_short_glued",
     .args = {"eth", "-Beth0_1"},
     .out = "Invalid option entered!!\ninterface name = -Beth0_1\nGet PortId failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"-Beth0_1\" -> -1"}},
    {.name = "B_short_glued_then_option",
     .args = {"eth", "-Beth0_2", "-B", "eth0_2"},
     .out = "interface name = -Beth0_2\nGet PortId failed\n"
            "interface name = eth0_2\nPortId=2\n" +
            kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"-Beth0_2\" -> -1",
               "fapi_get_portid ifName=\"eth0_2\" -> 2"}},
    // The parser is left on the name word, so an option-like name is parsed
    // again as the next option.
    {.name = "B_short_name_parsed_again",
     .args = {"eth", "-B", "-E", "2"},
     .out = "interface name = -E\nGet PortId failed\n"
            "portid = 2\nstatus = 1\n Port number 2 link status is up\n" +
            kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"-E\" -> -1", "fapi_port_getLinkState port=2 -> 0"}},
    {.name = "B_long",
     .args = {"eth", "--get_portid", "interface=eth0_1"},
     .out = "interface name = eth0_1\nPortId=1\n",
     .calls = {"fapi_get_portid ifName=\"eth0_1\" -> 1"}},
    {.name = "B_long_any_key",
     .args = {"eth", "--get_portid", "intrface=eth0_3"},
     .out = "interface name = eth0_3\nPortId=3\n",
     .calls = {"fapi_get_portid ifName=\"eth0_3\" -> 3"}},
    {.name = "B_long_no_value",
     .args = {"eth", "--get_portid", "eth0_1"},
     .out = "Please enter the interface name\n"},
    {.name = "B_long_only_equals",
     .args = {"eth", "--get_portid", "="},
     .out = "Please enter the interface name\n"},
    {.name = "B_long_zero",
     .args = {"eth", "--get_portid", "interface=eth0_4"},
     .out = "interface name = eth0_4\nGet PortId failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"eth0_4\" -> 0"},
     .env = forced("fapi_get_portid=0")},
    {.name = "B_long_unknown",
     .args = {"eth", "--get_portid", "interface=foo"},
     .out = "interface name = foo\nGet PortId failed\n" + kFailed,
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"foo\" -> -1"}},

    // Several short options on one line: queries leave the parser at the
    // port word, setters at the word after it.
    {.name = "short_queries_in_a_row",
     .args = {"eth", "-X", "2", "-Y", "3", "-Z", "4", "-E", "5"},
     .out = "port=2\nStatus=1\nport=3\nSpeed=1000\nport=4\nDuplex Mode = Full Duplex Mode\n"
            "portid = 5\nstatus = 1\n Port number 5 link status is up\n",
     .calls = {"fapi_port_getstatus port=2 -> 0", "fapi_port_getbitrate port=3 -> 0",
               "fapi_port_getDuplexMode port=4 -> 0", "fapi_port_getLinkState port=5 -> 0"}},
    {.name = "short_set_then_read",
     .args = {"eth", "-N", "2", "100", "-O", "2", "half", "-Y", "2", "-Z", "2"},
     .out = "\nquorvel - Port =2 Duplex mode = Half\n\nport=2\nSpeed=100\n"
            "port=2\nDuplex Mode = Half Duplex Mode\n",
     .calls = {"fapi_port_setbitrate port=2 rate=100 -> 0",
               "fapi_port_setDuplexMode port=2 mode=\"Half\" -> 0",
               "fapi_port_getbitrate port=2 -> 0", "fapi_port_getDuplexMode port=2 -> 0"}},
    // The setter's value word is where parsing goes on: here it is the next
    // option, which lacks its argument.
    {.name = "short_setter_value_word_parsed_again",
     .args = {"eth", "-L", "2", "-X"},
     .out = "\nInvalid option passed!\nonly A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H: supported!\n",
     .calls = {"fapi_port_setstatus port=2 status=0 -> 0"},
     .err = "quorvel: option requires an argument -- 'X'\n"},
    // A failure is kept through later successes; a later failure replaces it.
    {.name = "short_failure_kept",
     .args = {"eth", "-N", "2", "10", "-N", "2", "100"},
     .out = "status failed\n\n" + kFailed,
     .status = 251,
     .calls = {"fapi_port_setbitrate port=2 rate=10 -> -5",
               "fapi_port_setbitrate port=2 rate=100 -> 0"},
     .env = forced("fapi_port_setbitrate=-5:0")},
    {.name = "short_last_failure_wins",
     .args = {"eth", "-X", "1", "-X", "2", "-X", "3"},
     .out = "port=1\nport status failed\nport=2\nStatus=1\nport=3\nport status failed\n" + kFailed,
     .status = 7,
     .calls = {"fapi_port_getstatus port=1 -> 3", "fapi_port_getstatus port=2 -> 0",
               "fapi_port_getstatus port=3 -> 7"},
     .env = forced("fapi_port_getstatus=3:0:7")});
