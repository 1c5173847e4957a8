// Shared state and declarations of the eth subcommand: the front end
// (eth_main.cpp) parses the option and hands a Run to the command of the
// option letter; each command group lives in a file of its own.
#pragma once

#include <stdio.h>

#include "common/end.h"
#include "common/json.h"
#include "common/optparse.h"
#include "platform/ethfapi.h"
#include "platform/sysfapi.h"

namespace qv::eth {

enum class Syntax : unsigned char { Short, Long };

// Everything one invocation of the eth handler owns. The records are
// cleared once per invocation, before the first option, so in the short
// syntax a later command finds what an earlier one left in them.
struct Run {
  int argc;
  char **argv;
  Syntax syntax;
  OptParser opt;
  int status = 0;  // handler status of the short syntax
  SysCfg cfg_write{};
  SysCfg cfg_read{};
  PPAInterface intf{};
  PPAInitConfig init{};

  bool is_long() const { return syntax == Syntax::Long; }

  // Short syntax: a command's result becomes the handler status. A failure
  // is stored; a success never clears an earlier command's failure.
  void store(int32_t result) {
    if (result != 0) status = result;
  }

  // argv[i], or null past the last word.
  char *word(int i) const { return i >= 0 && i < argc ? argv[i] : nullptr; }

  // Short syntax, reading by position: the option's argument word is the
  // word just before the parser's index. When the argument was glued to
  // the letter (-B3) that word is the option word itself.
  int arg_index() const { return opt.optind - 1; }
  bool arg_glued() const { return opt.optarg != word(arg_index()); }

  // Long syntax: the value of the `key=value` word argv[i], whatever its
  // key; null when the word is absent or has no value. Splits it in place.
  char *long_value(int i) const;

  // Leaves the parser on word `i` for the loop to step over, unless that is
  // the option word itself (glued argument): parsing it again would never
  // end, so the parser stays past it.
  void leave_parser_at(int i) {
    if (!(i == arg_index() && arg_glued())) opt.optind = i;
  }
};

using Command = End::Code (*)(Run &);

// The switch words "ENABLE" and "DISABLE", in any case, stand for 1 and 0;
// false for any other word.
bool switch_word(const char *word, int32_t *value);

// System services: sys.cpp
End::Code cmd_sys_init(Run &);
End::Code cmd_sys_uninit(Run &);
End::Code cmd_sys_set(Run &);
End::Code cmd_sys_get(Run &);
int32_t set_wan_mode(const char *name);
void help_sysinit();
void help_sysuninit();
void help_sysset();
void help_sysget();

// Packet acceleration: ppa.cpp
End::Code cmd_ppa_add(Run &);
End::Code cmd_ppa_del(Run &);
End::Code cmd_ppa_init(Run &);
End::Code cmd_ppa_uninit(Run &);
End::Code cmd_ppa_enable(Run &);
int32_t IsIntfDefined(const char *name);
// The search of IsIntfDefined in an open /proc/net/dev (also what the tests
// and fuzzers run on other text): 0 when the name is listed, else -1.
int32_t find_intf(FILE *netdev, const char *name);
void set_system_defaults(PPAInitConfig &init);  // start-up values, also of -F
void help_intfadd();
void help_intfrem();
void help_ppainit();
void help_ppauninit();
void help_setlanwan();

// Acceleration configuration file: ppa_cfg.cpp
End::Code cmd_ppa_cfg(Run &);
int32_t ppa_load_cfg_file(const char *path);
void help_ppa_add_cfg_file();

// Switch ports: port.cpp
End::Code cmd_get_linkstatus(Run &);
End::Code cmd_set_linkstatus(Run &);
End::Code cmd_get_portstatus(Run &);
End::Code cmd_set_portstatus(Run &);
End::Code cmd_get_rate(Run &);
End::Code cmd_set_rate(Run &);
End::Code cmd_get_duplex(Run &);
End::Code cmd_set_duplex(Run &);
End::Code cmd_get_portid(Run &);
void help_getlinkstatus();
void help_setlinkstatus();
void help_getstatus();
void help_setstatus();
void help_getbirate();
void help_setbirate();
void help_getduplex();
void help_setduplex();
void help_getportid();

// Long syntax: what a command says about a faulty first parameter word
// `portid=<port>` (argv[3]).
struct PortidMessages {
  const char *no_token;   // the word is empty or only "="
  const char *wrong_key;  // the key is not "portid" (any case)
  bool blank_after_key;   // an empty line once the key has passed
  const char *no_value;   // no value after the key
};

// Long syntax: checks argv[3] in that order (splitting it in place) and
// converts its value into `port`. On a fault it prints the command's message
// and returns false; the command then ends with exit status 0.
bool long_port(const Run &r, const PortidMessages &m, int32_t *port);

// Traffic counters: rmon.cpp
End::Code cmd_rmon_get(Run &);
void help_rmonstats();

// Port mirroring: mirror.cpp
End::Code cmd_port_mirror(Run &);
void help_setportmirror();

// Summary screen: eth_main.cpp
void help_usage();

// The layout shared by the per-option help screens (help.cpp): the title
// line is a tab and the title filled with spaces to 65 characters, then a
// tab and two spaces; every body line is two tabs and the text filled to 68
// characters; `closing` adds two tabs and 66 spaces. Tabs count as one. The
// body is one text, a line break after each line.
void print_option_screen(const char *title, const char *lines, bool closing = true);

// The pieces of that layout, for the few screens whose other lines differ.
void print_screen_lines(const char *lines);
void print_screen_closing();

}  // namespace qv::eth
