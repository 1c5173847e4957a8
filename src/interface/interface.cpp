// The interface subcommand: reports a state for an interface type to the
// platform, to try out how the gateway reacts to it.
#include <stdint.h>
#include <stdio.h>

#include "common/json.h"
#include "common/named_value.h"
#include "common/optparse.h"
#include "common/out.h"
#include "main/handlers.h"
#include "main/option_list.h"
#include "platform/sysfapi.h"

namespace {

constexpr uint32_t kMaxType = 21;  // the help names 0..20; 21 passes unnamed
constexpr uint32_t kMaxState = 5;  // the help names 0..4; 5 passes unnamed

constexpr const char *kOptionString = "I:S:";

// The help screen's lines that list the names of the types and of the
// states, which -I and -S also take in place of their numbers.
constexpr char kTypes[] =
    "Interface Type : BOOTING = 0, LAN = 1, ETHWAN = 2, DSLWAN = 3, GPONWAN = 4, WIFI2 = 5, "
    "WIFI5 = 6, WIFI5G2 = 7, FXS1 = 8, FXS2 = 9, SFP = 10, LTE = 11, VDSL1 = 12,VDSL2 = "
    "13,POWER = 14,INITDONE = 15,INTERNET = 16,DECT = 17,VOIP0 = 18,VOIP1 = 19,WPS = 20";
constexpr char kStates[] = "Interface State : DOWN = 0, UP = 1, READY = 2, TRAINING = 3, ERROR = 4";

void print_Sys_InterfaceHelpString() {
  qv::out::format(
      "Usage: quorvel interface -<option> <param1> <param2>\n"
      "-I - Interface Type\n"
      "-S - Interface State\n"
      "%s\n%s\n"
      "To test WIFI2 interface with state UP : ./quorvel interface -I 5 -S 1\n"
      "To test LAN interface with state UP : ./quorvel interface -I 1 -S 1\n",
      kTypes, kStates);
}

// The type and the state (-I, -S) of the command that runs, and the words
// that gave them as 0 with neither a name nor digits; kept out of the
// handler's stack frame, which would need a guard.
int32_t values[2];
const char *unread_words[2];

}  // namespace

int sys_Interface_Main(int argc, char **argv) {
  qv::json::begin("interface", "set_state");
  qv::OptParser &parser = qv::parser;
  parser.opterr = 0;
  for (unsigned i = 0; i < 2; i++) {
    values[i] = 0;
    unread_words[i] = nullptr;
  }

  int c;
  while ((c = parser.getopt(argc, argv, kOptionString)) != -1) {
    if (c != 'I' && c != 'S') {  // unknown option, or an option without its value
      print_Sys_InterfaceHelpString();
      return qv::usage();
    }
    const unsigned i = c == 'S';
    int32_t value = qv::named_value(parser.optarg, i ? kStates : kTypes, unread_words[i]);
    // Checked as unsigned, so a negative number is out of range.
    if (static_cast<uint32_t>(value) > (i ? kMaxState : kMaxType)) {
      qv::out::line(i ? "Invalid State specified" : "Invalid Interface specified");
      print_Sys_InterfaceHelpString();
      return qv::usage(-1);
    }
    values[i] = value;
  }

  if (argc == 2) {
    qv::out::line("Incomplete Command");
    print_Sys_InterfaceHelpString();
    return qv::usage();
  }
  qv::warn_unread(~0ul, "IS", unread_words, 2);
  qv::json::num("type", values[0]);
  qv::json::num("state", values[1]);
  int32_t result = FAPI_InterfaceSetState(values[0], values[1], 0);
  qv::json::result(result);
  return result;
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_interface_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
}
