// Shared state and declarations of the eth subcommand: the front end
// (eth_main.cpp) parses the option and hands a Run to the command of the
// option letter; each command group lives in a file of its own.
#pragma once

#include <stdio.h>

#include "common/json.h"
#include "common/optparse.h"
#include "common/text_block.h"
#include "platform/ethfapi.h"
#include "platform/sysfapi.h"

namespace qv::eth {

enum class Syntax : unsigned char { Short, Long };

// How a command finishes: the short syntax goes on with the next option, or
// the handler stops and returns the status the command left in its Run.
// The long syntax runs one command and returns that status either way.
enum class End : unsigned char { Next, Stop };

// Everything one invocation of the eth handler owns. The records are
// cleared once per invocation, before the first option, so in the short
// syntax a later command finds what an earlier one left in them (the
// commands fill every member they hand to the platform, or start from the
// cleared record where they must).
struct Run {
  int argc;
  char **argv;
  Syntax syntax;
  OptParser &opt;       // the run's parser (qv::parser)
  int status = 0;       // the handler's status
  char *key = nullptr;  // the key of the word long_value split last
  SysCfg cfg_write{};
  SysCfg cfg_read{};
  PPAInterface intf{};
  PPAInitConfig init{};
  PPAEnableFlags flags{};
  PortInfo port{};
  RmonCounters counters{};

  bool is_long() const { return syntax == Syntax::Long; }

  // Short syntax: a command's result becomes the handler status. A failure
  // is stored; a success never clears an earlier command's failure.
  void store(int32_t result) {
    if (result != 0) status = result;
  }

  // The handler stops with `s`.
  End stop(int32_t s) {
    status = s;
    return End::Stop;
  }

  // A usage or parameter error (common/json.h): the handler stops with
  // status 0, after the message `line` where there is one. Inline, the
  // message and the status set out of line (fail): a command returns
  // through its own way out rather than through a call of its own.
  End usage(const char *line = nullptr) {
    fail(line);
    return End::Stop;
  }
  void fail(const char *line);

  // A command's platform result: the long syntax stops with it, the short
  // one stores it and goes on, leaving the parser on word `at` where given
  // (leave_parser_at).
  End done(int32_t result, int at = -1);

  // Short syntax: the option's argument as a number, which the JSON object
  // shows as "arg".
  int32_t arg() const;

  // argv[i], or null past the last word.
  char *word(int i) const { return i >= 0 && i < argc ? argv[i] : nullptr; }

  // Short syntax, reading by position: the option's argument word is the
  // word just before the parser's index. When the argument was glued to
  // the letter (-B3) that word is the option word itself.
  int arg_index() const { return opt.optind - 1; }
  bool arg_glued() const { return opt.optarg != word(arg_index()); }

  // Long syntax: the value of the `key=value` word argv[i], its key left in
  // `key`; null when the word is absent or has no value (and `key` null when
  // it has no key either). Splits the word in place.
  char *long_value(int i);

  // The command's parameter word `k` (from 0). Long syntax: the value of the
  // `key=value` word argv[3 + k] (long_value); short syntax: the word `k`
  // places after the option's argument word, which is parameter 0.
  char *param(int k);

  // Leaves the parser on word `i` for the loop to step over, unless that is
  // the option word itself (glued argument): parsing it again would never
  // end, so the parser stays past it.
  void leave_parser_at(int i) {
    if (!(i == arg_index() && arg_glued())) opt.optind = i;
  }
};

// A command of the option table, and a help screen's printer. Some serve
// several options, which the table tells apart by `which` (the order is the
// file's own); the others take no notice of it. A help screen is also handed
// its option: the letter followed by the long name ("Eget_linkstatus"), for
// the command lines of the screen's texts (print_option_screen).
using Command = End (*)(Run &, unsigned which);
using Help = void (*)(unsigned which, const char *option);

// The place of `word` in `words`, each ended by a NUL and the last by two,
// regardless of case; -1 for a word not listed.
int word_index(const char *word, const char *words);

// The switch words "ENABLE" and "DISABLE", in any case, stand for 1 and 0;
// -1 for any other word.
int32_t switch_value(const char *word);

// A platform result as "result" (common/json.h) and one of two lines, the
// first for success; returns the result.
int32_t report(int32_t result, const char *done, const char *failed);

// The commands of one platform operation without parameters (-A, -U, -S,
// -P), `which` naming the operation: the long syntax runs it, the short one
// runs it for the argument 1 and says so for 0 where the command has a line
// for that. -U in the short syntax stops acceleration first.
enum Operation : unsigned char { kSysInit, kSysUninit, kPpaInit, kPpaUninit };
End cmd_operation(Run &, unsigned which);

// System services: sys.cpp
End cmd_sys_set(Run &, unsigned);
End cmd_sys_get(Run &, unsigned);
int32_t set_wan_mode(const char *name);
void help_sys(unsigned which, const char *option);  // 0 -A, 1 -U, 2 -D, 3 -I

// Packet acceleration: ppa.cpp
End cmd_ppa_intf(Run &, unsigned which);  // 0 adds (-R), 1 removes (-G)
End cmd_ppa_enable(Run &, unsigned);
int32_t IsIntfDefined(const char *name);
// The search of IsIntfDefined in an open /proc/net/dev (also what the tests
// and fuzzers run on other text): 0 when the name is listed, else -1.
int32_t find_intf(FILE *netdev, const char *name);
void set_system_defaults(PPAInitConfig &init);      // start-up values, also of -F
void help_ppa(unsigned which, const char *option);  // 0 -R, 1 -G, 2 -S, 3 -P, 4 -T

// Acceleration configuration file: ppa_cfg.cpp
End cmd_ppa_cfg(Run &, unsigned);
int32_t ppa_load_cfg_file(const char *path);
void help_ppa_add_cfg_file(unsigned, const char *option);

// Switch ports: port.cpp. The settings and queries of one port in this
// order: -E -H -X -L -Y -N -Z -O, and get_portid (-B) after them.
End cmd_port(Run &, unsigned which);
End cmd_get_portid(Run &, unsigned);
void help_port(unsigned which, const char *option);

// Long syntax: what a command says about a faulty first parameter word
// `portid=<port>` (argv[3]).
struct PortidMessages {
  const char *no_token;   // the word is empty or only "="
  const char *wrong_key;  // the key is not "portid" (any case)
  bool blank_after_key;   // an empty line once the key has passed
  const char *no_value;   // no value after the key
};

// The word that gives the port. Short syntax: the option's argument word
// (the word before the parser's index; with a glued argument, the option
// word itself). Long syntax: the value of argv[3] once it passes the checks
// in the order of PortidMessages (the word is split in place); on a fault
// the command's message is printed and the result is null, and the command
// then ends with exit status 0.
const char *port_word(Run &r, PortidMessages m);

// Traffic counters: rmon.cpp
End cmd_rmon_get(Run &, unsigned);
void help_rmonstats(unsigned, const char *option);

// Port mirroring: mirror.cpp
End cmd_port_mirror(Run &, unsigned);
void help_setportmirror(unsigned, const char *option);

// Summary screen: eth_main.cpp
void help_usage();

// The layout shared by the per-option help screens (help.cpp): the title
// line is a tab and "-<letter>:<title>" filled with spaces to 65 characters,
// then a tab and two spaces; every body line is two tabs and the text filled
// to 68 characters (the closing line that most screens end with is an empty
// one: two tabs and 66 spaces). Tabs count as one. An empty title is the
// option's text on the summary screen, up to its tab; the few screens whose
// title line differs print their own and pass a null title. The body is one
// text, a line break after each line. In a body line "@" stands for
// "quorvel eth --<long name>" and "#" for "quorvel eth -<letter>" of
// `option` (see Help); a line holds one of them at most.
void print_option_screen(const char *option, const char *title, const char *lines);

// The lines that the screens of -J and of the port queries begin with: the
// long and the short syntax of a command that takes a port alone.
#define QV_ONE_PORT_USAGE    \
  "Usage:\n"                 \
  "@ portid=<port number>\n" \
  "Ex:\n"                    \
  "@ portid=2\n"             \
  " Or\n"                    \
  "Usage:\n"                 \
  "# <port number>\n"

// The option's text on the summary screen (eth_main.cpp).
const char *summary_text(char letter);

// Screen `which` of a table whose rows are the title and the body lines.
template <unsigned Size, unsigned Rows>
void print_option_screen(const TextTable<Size, Rows, 2> &screens, unsigned which,
                         const char *option) {
  const uint16_t *row = screens.rows[which];  // both texts are there
  print_option_screen(option, screens.block.text + row[0], screens.block.text + row[1]);
}

}  // namespace qv::eth
