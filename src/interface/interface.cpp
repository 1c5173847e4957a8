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

}  // namespace

int sys_Interface_Main(int argc, char **argv) {
  qv::json::begin("interface", "set_state");
  qv::OptParser &parser = qv::parser;
  parser.opterr = 0;
  int32_t type = 0;
  int32_t state = 0;
  // The words that gave the values as 0 with neither a name nor digits.
  const char *unread_type = nullptr;
  const char *unread_state = nullptr;

  int c;
  while ((c = parser.getopt(argc, argv, kOptionString)) != -1) {
    // Values are checked as unsigned, so a negative number is out of range.
    bool unread = false;
    switch (c) {
      case 'I': {
        int32_t value = qv::named_value(parser.optarg, kTypes, unread);
        if (static_cast<uint32_t>(value) > kMaxType) {
          qv::out::line("Invalid Interface specified");
          print_Sys_InterfaceHelpString();
          return qv::usage(-1);
        }
        type = value;
        unread_type = unread ? parser.optarg : nullptr;
        break;
      }
      case 'S': {
        int32_t value = qv::named_value(parser.optarg, kStates, unread);
        if (static_cast<uint32_t>(value) > kMaxState) {
          qv::out::line("Invalid State specified");
          print_Sys_InterfaceHelpString();
          return qv::usage(-1);
        }
        state = value;
        unread_state = unread ? parser.optarg : nullptr;
        break;
      }
      default:  // unknown option, or an option without its value
        print_Sys_InterfaceHelpString();
        return qv::usage();
    }
  }

  if (argc == 2) {
    qv::out::line("Incomplete Command");
    print_Sys_InterfaceHelpString();
    return qv::usage();
  }
  unsigned long warning = qv::json::kept();
  if (unread_type) qv::warn_unread('I', unread_type);
  if (unread_state) qv::warn_unread('S', unread_state);
  if (qv::json::kept() != warning) qv::json::text("warning", warning);
  qv::json::num("type", type);
  qv::json::num("state", state);
  int32_t result = FAPI_InterfaceSetState(type, state, 0);
  qv::json::result(result);
  return result;
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_interface_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
}
