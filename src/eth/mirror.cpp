// Port mirroring (-M, --port_mirror): copies the traffic of one interface
// to another, or stops doing so.
#include <stdio.h>

#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

// The state word of the short syntax: "ENABLE" and "DISABLE" in any case
// mean what they say, anything else is a number.
int32_t short_state(const char *word) {
  int32_t value = switch_value(word);
  return value >= 0 ? value : atoi32(word);
}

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

End cmd_port_mirror(Run &r, unsigned) {
  out::line(
      "Usage:\n"
      "interface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 ");
  if (r.is_long()) {
    const char *capture = r.long_value(3);
    if (capture == nullptr) return r.usage("Please enter the LAN Interface");
    const char *mirror_if = r.long_value(4);
    if (mirror_if == nullptr) return r.usage("Please enter the Mirror Interface");
    const char *state = r.long_value(5);
    if (state == nullptr) return r.usage("Please enter the Mirror State");
    return r.stop(mirror(capture, mirror_if, switch_value(state) == 1, true));
  }
  int first = r.arg_index();
  const char *capture = r.word(first);
  const char *mirror_if = r.word(first + 1);
  if (mirror_if == nullptr) return r.usage("Please enter the Mirror Interface");
  const char *state = r.word(first + 2);
  if (state == nullptr) return r.usage("Please enter the Mirror State");
  r.leave_parser_at(first + 2);
  int32_t n = short_state(state);
  if (n == 1 || n == 0) r.store(mirror(capture, mirror_if, n == 1, false));
  return End::Next;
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
