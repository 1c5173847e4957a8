// Port mirroring (-M, --port_mirror): copies the traffic of one interface
// to another, or stops doing so.
#include <stdio.h>

#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

int32_t mirror(const char *capture, const char *mirror_if, bool enable, bool is_long) {
  out::format(enable ? "interface to be mirrored = %s\n" : "DS interface=%s\n", capture);
  out::format("Mirror interface=%s\n", mirror_if);
  json::str("capture_interface", capture);
  json::str("mirror_interface", mirror_if);
  json::flag("enable", enable);
  int32_t s = enable ? fapi_EnablePortMirror(capture, mirror_if)
                     : fapi_DisablePortMirror(capture, mirror_if);
  const char *done =
      enable
          ? (is_long ? "Port Mirror Configuration success!!" : "Port Mirror Configuration success")
          : (is_long ? "Disable Port Mirror success!!" : "Disable Port Mirror success");
  return report(s, done, "Port Mirror Config Failed");
}

}  // namespace

// --port_mirror <key>=<capture> <key>=<mirror> <key>=<state>: mirroring
// is enabled by ENABLE (any case) and disabled by any other state. -M
// <capture> <mirror> <state>: ENABLE and DISABLE in any case, anything
// else a number, of which 1 and 0 alone do something. The short syntax
// always has its first word, the option's argument.
End cmd_port_mirror(Run &r, unsigned) {
  out::line(
      "Usage:\n"
      "interface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 ");
  const bool is_long = r.is_long();
  const char *capture = r.param(0);
  if (capture == nullptr) return r.usage("Please enter the LAN Interface");
  const char *mirror_if = r.param(1);
  if (mirror_if == nullptr) return r.usage("Please enter the Mirror Interface");
  const char *state = r.param(2);
  if (state == nullptr) return r.usage("Please enter the Mirror State");
  int32_t n = switch_value(state);
  if (!is_long) {
    r.leave_parser_at(r.arg_index() + 2);
    if (n < 0) n = atoi32(state);
    if (n != 0 && n != 1) return End::Next;
  }
  return r.done(mirror(capture, mirror_if, n == 1, is_long));
}

void help_setportmirror(unsigned, const char *option) {
  print_option_screen(option, "",
                      "Usage:\n"
                      "@ captureintf=<interface name>\n"
                      "mirrorintf=<interface name> status=<ENABLE/DISABLE>\n"
                      "Ex:\n"
                      "To Enable - @ captureintf=eth1.951\n"
                      "mirrorintf=eth0_1 status=ENABLE\n"
                      " Or\n"
                      "Usage:\n"
                      "# <capture intf name> <mirror intf name>\n"
                      "<1(enable)/0(disable)>\n"
                      "Ex:\n"
                      "To Enable - # eth1.951 eth0_1 1\n");
}

}  // namespace qv::eth
