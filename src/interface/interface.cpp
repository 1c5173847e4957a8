// The interface subcommand: reports a state for an interface type to the
// platform, to try out how the gateway reacts to it.
#include <stdint.h>
#include <stdio.h>

#include "common/json.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/text.h"
#include "main/handlers.h"
#include "main/option_list.h"
#include "platform/sysfapi.h"

namespace {

constexpr uint32_t kMaxType = 21;  // the help names 0..20; 21 passes unnamed
constexpr uint32_t kMaxState = 5;  // the help names 0..4; 5 passes unnamed

constexpr const char *kOptionString = "I:S:";

void print_Sys_InterfaceHelpString() {
  qv::out::line(
      "Usage: quorvel interface -<option> <param1> <param2>\n"
      "-I - Interface Type\n"
      "-S - Interface State\n"
      "Interface Type : BOOTING = 0, LAN = 1, ETHWAN = 2, DSLWAN = 3, GPONWAN = 4, WIFI2 = 5, "
      "WIFI5 = 6, WIFI5G2 = 7, FXS1 = 8, FXS2 = 9, SFP = 10, LTE = 11, VDSL1 = 12,VDSL2 = "
      "13,POWER = 14,INITDONE = 15,INTERNET = 16,DECT = 17,VOIP0 = 18,VOIP1 = 19,WPS = 20\n"
      "Interface State : DOWN = 0, UP = 1, READY = 2, TRAINING = 3, ERROR = 4\n"
      "To test WIFI2 interface with state UP : ./quorvel interface -I 5 -S 1\n"
      "To test LAN interface with state UP : ./quorvel interface -I 1 -S 1");
}

}  // namespace

int sys_Interface_Main(int argc, char **argv) {
  qv::json::begin("interface", "set_state");
  qv::OptParser &parser = qv::parser;
  parser.opterr = 0;
  int32_t type = 0;
  int32_t state = 0;

  int c;
  while ((c = parser.getopt(argc, argv, kOptionString)) != -1) {
    // Values are checked as unsigned, so a negative number is out of range.
    switch (c) {
      case 'I': {
        int32_t value = qv::atoi32(parser.optarg);
        if (static_cast<uint32_t>(value) > kMaxType) {
          qv::out::line("Invalid Interface specified");
          print_Sys_InterfaceHelpString();
          return qv::usage(-1);
        }
        type = value;
        break;
      }
      case 'S': {
        int32_t value = qv::atoi32(parser.optarg);
        if (static_cast<uint32_t>(value) > kMaxState) {
          qv::out::line("Invalid State specified");
          print_Sys_InterfaceHelpString();
          return qv::usage(-1);
        }
        state = value;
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
