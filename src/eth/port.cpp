// Switch port settings and queries: link state, port status, bit rate and
// duplex mode of one port, and the switch port serving an interface.
//
// Short syntax: `-E <port>`, `-H <port> <state>`, ...; the port is the
// option's argument word read by position and must lie in 1..15. Long
// syntax: `--get_linkstatus portid=<port>`, `--set_linkstatus portid=<port>
// <key>=<state>`, ...; the words are read at fixed places (argv[3], argv[4])
// and the port is passed on unchecked. Many texts differ between the two.
#include <stdio.h>

#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 15;

// Short syntax: converts the option's argument word (the word before the
// parser's index; with a glued argument, the option word itself). Outside
// 1..15 it says so and the command ends with exit status 0.
bool short_port(const Run &r, int32_t *port) {
  *port = atoi32(r.word(r.arg_index()));
  if (*port >= kFirstPort && *port <= kLastPort) return true;
  puts("Invalid PortId Entered");
  return false;
}

// Short syntax: the second parameter word of a setting command, or null.
const char *short_second(const Run &r) { return r.word(r.arg_index() + 1); }

constexpr const char *kRequired = "Please enter the Required Parameter";

// After the platform call. Long syntax: the call's status is returned.
// Short syntax: a failure becomes the handler status (a success leaves the
// status as it was), the parser is left on word `at` and the loop goes on.
End finish(Run &r, int32_t status, int at) {
  if (r.is_long()) return End::with(status);
  if (status != 0) r.status = status;
  r.leave_parser_at(at);
  return End::next();
}

// "up", "Enable", "Enabled" / "down", "Disable", "Disabled", any case.
const char *link_state_word(const char *state) {
  if (iequals(state, "up") || iequals(state, "Enable") || iequals(state, "Enabled"))
    return "Enabled";
  if (iequals(state, "down") || iequals(state, "Disable") || iequals(state, "Disabled"))
    return "Disabled";
  return nullptr;
}

const char *duplex_word(const char *mode) {
  if (iequals(mode, "FULL")) return "Full";
  if (iequals(mode, "HALF")) return "Half";
  return nullptr;
}

}  // namespace

bool long_port(const Run &r, const PortidMessages &m, int32_t *port) {
  char *word = r.word(3);
  KeyValue kv = word ? split_kv(word) : KeyValue{};
  if (!kv.key) {
    puts(m.no_token);
    return false;
  }
  if (!iequals(kv.key, "portid")) {
    puts(m.wrong_key);
    return false;
  }
  if (m.blank_after_key) puts("");
  if (!kv.value) {
    puts(m.no_value);
    return false;
  }
  *port = atoi32(kv.value);
  return true;
}

End cmd_get_linkstatus(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid", true,
                                        "Please enter the portid"};
  int32_t port;
  if (!(r.is_long() ? long_port(r, kLong, &port) : short_port(r, &port))) return End::exit0();
  printf("portid = %d\n", port);
  PortInfo info{};
  int32_t status = fapi_port_getLinkState(port, &info);
  if (status != 0) {
    puts("get link status failed");
  } else if (info.linkState == 1) {
    printf("status = 0\n Port number %d link status is down\n", port);
  } else if (info.linkState == 0) {
    printf("status = 1\n Port number %d link status is up\n", port);
  }
  return finish(r, status, r.arg_index());
}

End cmd_set_linkstatus(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid", true,
                                        "Please enter the portid!!!!"};
  int32_t port;
  const char *state;
  const char *invalid;
  if (r.is_long()) {
    if (!long_port(r, kLong, &port)) return End::exit0();
    state = r.long_value(4);
    if (!state) {
      puts("Please enter the status..!!!");
      return End::exit0();
    }
    invalid =
        "Invalid status.Please enter any below parameters\n"
        "up/Enable/Enabled\n"
        "down/Disable/Disabled";
  } else {
    if (!short_port(r, &port)) return End::exit0();
    state = short_second(r);
    if (!state) {
      puts("Please enter the link state");
      return End::exit0();
    }
    invalid =
        "Invalid status.Please enter any below parameters.\n"
        "up/UP/Up/Enable/Enabled\n"
        "down/DOWN/Down/Disable/Disabled";
  }
  printf("portid = %d\n", port);
  const char *link = link_state_word(state);
  if (!link) {
    puts(invalid);
    return End::exit0();
  }
  int32_t status = fapi_port_setLinkState(port, link);
  if (status != 0)
    printf("Set link status for port %d  failed\n", port);
  else
    printf("Link Status for port %d success\n", port);
  return finish(r, status, r.arg_index() + 1);
}

End cmd_get_portstatus(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid", false,
                                        "Please enter the correct portid"};
  int32_t port;
  if (!(r.is_long() ? long_port(r, kLong, &port) : short_port(r, &port))) return End::exit0();
  printf(r.is_long() ? "Port=%d\n" : "port=%d\n", port);
  PortInfo info{};
  int32_t status = fapi_port_getstatus(port, &info);
  if (status != 0)
    puts(r.is_long() ? "fapi get status failed" : "port status failed");
  else
    printf(r.is_long() ? "Port Status=%d\n" : "Status=%d\n", info.portStatus);
  return finish(r, status, r.arg_index());
}

End cmd_set_portstatus(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid.", true,
                                        "Please enter the portid."};
  int32_t port;
  int32_t value;
  if (r.is_long()) {
    if (!long_port(r, kLong, &port)) return End::exit0();
    const char *word = r.long_value(4);
    if (!word) {
      puts("Please enter the status.");
      return End::exit0();
    }
    if (!switch_word(word, &value)) {
      puts(
          "Invalid option.Please enter any of below status\n"
          "Enable/enable/ENABLE\n"
          "Disable/disable/DISABLE");
      return End::exit0();
    }
  } else {
    if (!short_port(r, &port)) return End::exit0();
    const char *word = short_second(r);
    if (!word) {
      puts("please enter the status");
      return End::exit0();
    }
    // The state words stand for 1 and 0; any other word is a number.
    if (!switch_word(word, &value)) value = atoi32(word);
  }
  int32_t status = fapi_port_setstatus(port, value);
  puts(status != 0 ? "status failed" : "");
  return finish(r, status, r.arg_index() + 1);
}

End cmd_get_rate(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the required parameter", false,
                                        "Please enter the correct portid"};
  int32_t port;
  if (!(r.is_long() ? long_port(r, kLong, &port) : short_port(r, &port))) return End::exit0();
  printf("port=%d\n", port);
  PortInfo info{};
  int32_t status = fapi_port_getbitrate(port, &info);
  if (status != 0)
    puts(r.is_long() ? "get bit rate failed" : "get bitrate failed");
  else
    printf("Speed=%d\n", info.bitRate);
  return finish(r, status, r.arg_index());
}

End cmd_set_rate(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid", true,
                                        "Please enter a valid port number"};
  int32_t port;
  int32_t rate;
  if (r.is_long()) {
    if (!long_port(r, kLong, &port)) return End::exit0();
    const char *word = r.long_value(4);
    if (!word) {
      puts("Please enter the valid rate");
      return End::exit0();
    }
    rate = atoi32(word);
    if (rate != 10 && rate != 100 && rate != 1000) {
      printf("Invalid bit rate.Only following rates are valid.\n10\n100\n1000\n ");
      return End::exit0();
    }
  } else {
    if (!short_port(r, &port)) return End::exit0();
    const char *word = short_second(r);
    if (!word) {
      puts("Please pass the required parameters");
      return End::exit0();
    }
    rate = atoi32(word);
    if (rate != 10 && rate != 100 && rate != 1000) {
      puts("Invalid bit rate.Only below rates must be provided.\n10\n100\n1000");
      return End::exit0();
    }
  }
  int32_t status = fapi_port_setbitrate(port, rate);
  if (status != 0)
    puts(r.is_long() ? "fapi set bitrate failed" : "status failed");
  else
    puts("");
  return finish(r, status, r.arg_index() + 1);
}

End cmd_get_duplex(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter the correct portid", true,
                                        "Please enter the correct portid"};
  int32_t port;
  if (!(r.is_long() ? long_port(r, kLong, &port) : short_port(r, &port))) return End::exit0();
  printf("port=%d\n", port);
  PortInfo info{};
  int32_t status = fapi_port_getDuplexMode(port, &info);
  if (status != 0) {
    puts("get duplex mode failed");
  } else if (info.duplexMode == 0) {
    puts("Duplex Mode = Full Duplex Mode");
  } else if (info.duplexMode == 1) {
    puts("Duplex Mode = Half Duplex Mode");
  }
  return finish(r, status, r.arg_index());
}

End cmd_set_duplex(Run &r) {
  static constexpr PortidMessages kLong{kRequired, "Please enter a valid number!", false,
                                        "Please enter a valid port number!"};
  int32_t port;
  const char *mode;
  if (r.is_long()) {
    if (!long_port(r, kLong, &port)) return End::exit0();
    const char *word = r.long_value(4);
    if (!word) {
      puts("Please enter a valid duplex mode ");
      return End::exit0();
    }
    mode = duplex_word(word);
    if (!mode) {
      puts("Please enter a valid duplex mode");
      return End::exit0();
    }
    printf("Port =%d Duplex mode = %s\n", port, mode);
  } else {
    if (!short_port(r, &port)) return End::exit0();
    const char *word = short_second(r);
    if (!word) {
      puts("Please enter a valid portid or duplex mode");
      return End::exit0();
    }
    mode = duplex_word(word);
    if (!mode) {
      puts(
          "Invalid Mode. Please enter the below any Mode.\n"
          "FULL/Full/full\n"
          "HALF/Half/half");
      return End::exit0();
    }
    printf("quorvel - Port =%d Duplex mode = %s\n", port, mode);
  }
  int32_t status = fapi_port_setDuplexMode(port, mode);
  if (status != 0)
    puts(r.is_long() ? "fapi port set Deuplex mode failed" : "status failed");
  else if (!r.is_long())
    puts("");
  return finish(r, status, r.arg_index() + 1);
}

End cmd_get_portid(Run &r) {
  const char *name;
  if (r.is_long()) {
    name = r.long_value(3);
    if (!name) {
      puts("Please enter the interface name");
      return End::exit0();
    }
  } else {
    name = r.word(r.arg_index());
  }
  int32_t id = fapi_get_portid(name);
  printf("interface name = %s\n", name);
  int32_t status = 0;
  if (id > 0) {
    printf("PortId=%d\n", id);
  } else {
    puts("Get PortId failed");
    status = id != 0 ? id : -1;
  }
  return finish(r, status, r.arg_index());
}

void help_getlinkstatus() {
  print_option_screen("-E:Get Link Status",
                      "Usage:\n"
                      "quorvel eth --get_linkstatus portid=<port number>\n"
                      "Ex:\n"
                      "quorvel eth --get_linkstatus portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -E <port number>\n"
                      "Ex:\n"
                      "quorvel eth -E 2\n");
}

void help_setlinkstatus() {
  print_option_screen("-H:set Link Status",
                      "Usage:\n"
                      "quorvel eth --set_linkstatus portid=<port number>\n"
                      "status=<Enable/Disable>\n"
                      "Ex:\n"
                      "To Enable- quorvel eth --set_linkstatus portid=2 status=Enable\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -H <port number> <Enable/Disable>\n"
                      "Ex:\n"
                      "To Enable - quorvel eth -H 2 Enable\n");
}

void help_getstatus() {
  print_option_screen("-X:Get Status",
                      "Usage:\n"
                      "quorvel eth --get_portstatus portid=<port number>\n"
                      "Ex:\n"
                      "quorvel eth --get_portstatus portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -X <port number>\n"
                      "Ex:\n"
                      "quorvel eth -X 2\n");
}

void help_setstatus() {
  print_option_screen("-L:set Status",
                      "Usage:\n"
                      "quorvel eth --set_portstatus portid=<port number>\n"
                      "status=<ENABLE/DISABLE>\n"
                      "Ex:\n"
                      "To Enable- quorvel eth --set_portstatus portid=2 status=ENABLE\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -L <port number> <ENABLE/DISABLE>\n"
                      "Ex:\n"
                      "To Enable - quorvel eth -L 2 1\n"
                      "Ex:\n"
                      "To Disable - quorvel eth -L 2 0\n");
}

void help_getbirate() {
  print_option_screen("-Y:get Bitrate",
                      "Usage:\n"
                      "quorvel eth --get_rate portid=<port number>\n"
                      "Ex:\n"
                      "quorvel eth --get_rate portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -Y <port number>\n"
                      "Ex:\n"
                      "quorvel eth -Y 2\n");
}

void help_setbirate() {
  print_option_screen("-N:set Bitrate",
                      "Usage:\n"
                      "quorvel eth --set_rate portid=<port number> rate=<bit rate>\n"
                      "Ex:\n"
                      "To set Bitrate 10 - quorvel eth --set_rate portid=2 rate=10\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -N <port number> <bit rate>\n"
                      "Ex:\n"
                      "quorvel eth -N 2 10\n");
}

void help_getduplex() {
  print_option_screen("-Z:get Duplex Mode",
                      "Usage:\n"
                      "quorvel eth --get_duplex portid=<port number>\n"
                      "Ex:\n"
                      "quorvel eth --get_duplex portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -Z <port number>\n"
                      "Ex:\n"
                      "quorvel eth -Z 2\n");
}

void help_setduplex() {
  print_option_screen("-O:set Duplex Mode",
                      "Usage:\n"
                      "quorvel eth --set_duplex portid=<port number> mode=<Full/Half>\n"
                      "Ex:\n"
                      "quorvel eth --set_duplex portid=2 mode=Half\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -O <port number> <mode>\n"
                      "Ex:\n"
                      "quorvel eth -O 2 Half\n");
}

void help_getportid() {
  print_option_screen("-B:get switch Port Id by passing interface name",
                      "Usage:\n"
                      "quorvel eth --get_portid interface=<interface name>\n"
                      "Ex:\n"
                      "quorvel eth --get_portid intrface=eth0_1\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -B <interface name>\n"
                      "Ex:\n"
                      "quorvel eth -B eth0_1\n");
}

}  // namespace qv::eth
