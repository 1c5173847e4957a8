// The eth subcommand's front end: chooses the short or the long syntax from
// the option word, parses the option and hands the Run to the command of its
// letter. Everything that knows about the options comes from kOptions.
#include <stdio.h>
#include <string.h>

#include <array>

#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"
#include "main/handlers.h"
#include "main/option_list.h"

namespace qv::eth {

namespace {

// The help and command functions the table names, each once: a row keeps
// the index of its own (a byte, where a pointer would also need relocating
// when the program is loaded). The enumerators follow the arrays' order.
constexpr Help kHelps[] = {help_sys,  help_ppa,           help_rmonstats,
                           help_port, help_setportmirror, help_ppa_add_cfg_file};
enum HelpIndex : uint8_t { kSysHelp, kPpaHelp, kRmonHelp, kPortHelp, kMirrorHelp, kCfgHelp };
constexpr Command kCommands[] = {cmd_sys_init, cmd_sys_uninit, cmd_sys_set,    cmd_sys_get,
                                 cmd_ppa_intf, cmd_ppa_init,   cmd_ppa_uninit, cmd_ppa_enable,
                                 cmd_rmon_get, cmd_port,       cmd_get_portid, cmd_port_mirror,
                                 cmd_ppa_cfg};
enum CommandIndex : uint8_t {
  kSysInit,
  kSysUninit,
  kSysSet,
  kSysGet,
  kPpaIntf,
  kPpaInit,
  kPpaUninit,
  kPpaEnable,
  kRmonGet,
  kPort,
  kGetPortid,
  kPortMirror,
  kPpaCfg
};
static_assert(sizeof kHelps / sizeof kHelps[0] == kCfgHelp + 1, "one enumerator per help function");
static_assert(sizeof kCommands / sizeof kCommands[0] == kPpaCfg + 1, "one enumerator per command");

// The table as it is written: kOptions below is made from it at compile
// time, with the long names gathered into one block of text.
struct OptionText {
  char letter;              // short option, and the value the long parser delivers
  const char *long_name;    // --long_name
  ArgRequirement long_arg;  // the short syntax requires an argument for every letter
  bool long_help;           // a lone long option word containing long_name shows `help`
  HelpIndex help;           // the option's own help screen
  CommandIndex run;
  uint8_t which;  // handed to `help` and `run`
};

constexpr OptionText kOptionTexts[] = {
    {'A', "sys_init", no_argument, false, kSysHelp, kSysInit, 0},
    {'U', "sys_uninit", no_argument, false, kSysHelp, kSysUninit, 1},
    {'D', "sys_set", required_argument, true, kSysHelp, kSysSet, 2},
    {'I', "sys_get", no_argument, false, kSysHelp, kSysGet, 3},
    {'R', "ppa_add", required_argument, true, kPpaHelp, kPpaIntf, 0},
    {'G', "ppa_del", required_argument, true, kPpaHelp, kPpaIntf, 1},
    {'S', "ppa_init", no_argument, false, kPpaHelp, kPpaInit, 2},
    {'P', "ppa_uninit", no_argument, false, kPpaHelp, kPpaUninit, 3},
    {'T', "ppa_enable", required_argument, true, kPpaHelp, kPpaEnable, 4},
    {'J', "rmon_get", required_argument, true, kRmonHelp, kRmonGet, 0},
    {'L', "set_portstatus", required_argument, true, kPortHelp, kPort, 3},
    {'N', "set_rate", required_argument, true, kPortHelp, kPort, 5},
    {'O', "set_duplex", required_argument, true, kPortHelp, kPort, 7},
    {'X', "get_portstatus", required_argument, true, kPortHelp, kPort, 2},
    {'Y', "get_rate", required_argument, true, kPortHelp, kPort, 4},
    {'Z', "get_duplex", required_argument, true, kPortHelp, kPort, 6},
    {'B', "get_portid", required_argument, true, kPortHelp, kGetPortid, 8},
    {'E', "get_linkstatus", required_argument, true, kPortHelp, kPort, 0},
    {'H', "set_linkstatus", required_argument, true, kPortHelp, kPort, 1},
    {'M', "port_mirror", required_argument, false, kMirrorHelp, kPortMirror, 0},
    {'F', "ppa_cfg", required_argument, false, kCfgHelp, kPpaCfg, 0},
};
constexpr unsigned kOptionCount = sizeof kOptionTexts / sizeof kOptionTexts[0];

// Adds the letter of `o` followed by its long name to `names` (as a help
// screen is handed its option: Help).
template <unsigned Size>
constexpr uint8_t add_names(TextBlock<Size, uint8_t> &names, const OptionText &o) {
  char text[32] = {o.letter};
  for (unsigned i = 0; o.long_name[i] != '\0'; i++) text[i + 1] = o.long_name[i];
  return names.add(text);
}

// The letters and long names in one block of text.
template <unsigned Size>
constexpr TextBlock<Size, uint8_t> make_long_names() {
  TextBlock<Size, uint8_t> names{};
  for (const OptionText &o : kOptionTexts) add_names(names, o);
  return names;
}
constexpr auto kLongNames = make_long_names<make_long_names<256>().used>();

// An option as the tool keeps it: `names` is the offset of its letter and
// long name in kLongNames, its help and command indices into kHelps and
// kCommands.
struct Option {
  char letter;
  uint8_t names;
  uint8_t long_arg : 2;  // an ArgRequirement
  bool long_help : 1;
  uint8_t which;
  uint8_t help_index, run_index;

  const char *long_name() const { return kLongNames.text + names + 1; }
  void help() const { kHelps[help_index](which, kLongNames.text + names); }
  End run(Run &r) const { return kCommands[run_index](r, which); }
};

constexpr std::array<Option, kOptionCount> kOptions = [] {
  std::array<Option, kOptionCount> table{};
  auto names = kLongNames;  // holds every name already: add() finds its offset
  for (unsigned i = 0; i < kOptionCount; i++) {
    const OptionText &o = kOptionTexts[i];
    table[i] = {o.letter,
                add_names(names, o),
                static_cast<uint8_t>(o.long_arg),
                o.long_help,
                o.which,
                o.help,
                o.run};
  }
  return table;
}();

// Kept verbatim, not built from kOptions: the long-syntax letters lack F and H's colon.
constexpr const char kShortOptions[] = "A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H:F:";
constexpr const char kLongOptionLetters[] = "A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H";

// The lone long option word is searched for get_portid before the others.
constexpr char kLongHelpFirst = 'B';

constexpr bool short_letter_takes_argument(char letter) {
  for (const char *p = kShortOptions; *p; p++)
    if (*p == letter) return p[1] == ':';
  return false;
}

constexpr bool every_letter_in_short_options() {
  for (const OptionText &o : kOptionTexts)
    if (!short_letter_takes_argument(o.letter)) return false;
  return true;
}
static_assert(every_letter_in_short_options(), "every option letter takes an argument");

// The parser's table of long options, made from kOptions where it is needed.
struct LongOptions {
  LongOption table[kOptionCount + 1];
  LongOptions() {
    for (unsigned i = 0; i < kOptionCount; i++)
      table[i] = {kOptions[i].long_name(), kOptions[i].long_arg, nullptr, kOptions[i].letter};
    table[kOptionCount] = {nullptr, 0, nullptr, 0};
  }
};

const Option *by_letter(int letter) {
  for (const Option &o : kOptions)
    if (o.letter == letter) return &o;
  return nullptr;
}

// Three words, short syntax: the option word is exactly "-" and a letter.
const Option *short_help(const char *word) {
  if (word == nullptr || word[0] != '-' || word[1] == '\0' || word[2] != '\0') return nullptr;
  return by_letter(word[1]);
}

// Three words, long syntax: the option word contains a long name anywhere.
const Option *long_help(const char *word) {
  if (word == nullptr) return nullptr;
  const Option *first = by_letter(kLongHelpFirst);
  if (strstr(word, first->long_name())) return first;
  for (const Option &o : kOptions)
    if (o.long_help && &o != first && strstr(word, o.long_name())) return &o;
  return nullptr;
}

// The long syntax is chosen by a "--" anywhere in the option word.
bool has_double_dash(const char *word) {
  for (; *word != '\0'; word++)
    if (word[0] == '-' && word[1] == '-') return true;
  return false;
}

// Begins the JSON object of option `o` (null: none) and returns it.
const Option *begin_option(const Option *o) {
  json::begin("eth", o ? o->long_name() : nullptr);
  return o;
}

// A help screen asked for: the option's own, or (null) the summary.
int show_help(const Option *o) {
  begin_option(o);
  json::help();
  if (o)
    o->help();
  else
    help_usage();
  return 0;
}

int run_short(Run &r) {
  for (int c; (c = r.opt.getopt(r.argc, r.argv, kShortOptions)) != -1;) {
    if (r.word(3) == nullptr) {
      if (const Option *o = short_help(r.word(2))) return show_help(o);
      out::line("Invalid option entered!!");
    }
    const Option *o = begin_option(by_letter(c));
    if (o == nullptr) {
      usage();
      out::line(
          "Invalid option passed!\n"
          "only A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H: supported!");
      continue;
    }
    if (o->run(r) == End::Stop) break;  // the handler's caller closes the last object
    // A command that failed without a message of its own (a start of -F
    // that failed other than -1, say) says what the run's end will.
    json::end("Invalid Command ");
    // A reader that has gone away gets no further platform calls.
    if (!out::flush()) break;
  }
  return r.status;
}

int run_long(Run &r) {
  LongOptions longopts;
  int c = r.opt.getopt_long(r.argc, r.argv, kLongOptionLetters, longopts.table, nullptr);
  if (c == -1) return 0;
  if (r.word(3) == nullptr) {
    if (const Option *o = long_help(r.word(2))) return show_help(o);
  }
  const Option *o = begin_option(by_letter(c));
  if (o == nullptr) {
    help_usage();
    return usage();
  }
  // One that asks to go on ends with the handler status all the same.
  o->run(r);
  return r.status;
}

constexpr const char kSummary[] =
    "\n"
    "Please enter any of these options for the complete Usage:\n"
    "Ex: quorvel eth -A\n"
    "\t--sys_init | -A : Load modules \t\n"
    "\t--sys_uninit | -U : Unload modules\t\n"
    "\t--sys_set | -D : Set sysCfg Storage\t\n"
    "\t--sys_get | -I : Read SysCfg Storage\t\n"
    "\t--ppa_add | -R : Add Interface to PPA\t\n"
    "\t--ppa_del | -G : remove intf from ppa\t\n"
    "\t--ppa_init | -S : PPA Initialization\t\n"
    "\t--ppa_uninit | -P : PPA Uninitilization\t\n"
    "\t--ppa_enable | -T : enable lan or wan\t\n"
    "\t--rmon_get | -J : RMON Stats\t \n"
    "\t--get_linkstatus | -E : Get Link Status\t\n"
    "\t--set_linkstatus | -H : set Link Status\t\n"
    "\t--get_portstatus | -X : Get Port Status\t\n"
    "\t--set_portstatus | -L : set Port Status\t\n"
    "\t--get_rate | -Y : get Bitrate\t\n"
    "\t--set_rate | -N : set Bitrate\t\n"
    "\t--get_duplex | -Z : get Duplex Mode\t\n"
    "\t--set_duplex | -O : set Duplex Mode\t\n"
    "\t--get_portid | -B : get switch Port Id\t \n"
    "\t--port_mirror | -M : Configure Port Mirror:\t \n"
    "*\t--ppa_cfg | -F : Configure PPA using config file:\t *";  // line() ends the last line

}  // namespace

void help_usage() { out::line(kSummary); }

// For the manual page and completion checks (main/option_list.h).
void list_options(const char *subcommand, OptionSink sink, void *context) {
  for (const Option &o : kOptions) sink({subcommand, o.letter, o.long_name()}, context);
}

}  // namespace qv::eth

int sys_Eth_Main(int argc, char **argv) {
  using namespace qv::eth;
  const char *option = argc > 2 ? argv[2] : nullptr;
  if (option == nullptr || qv::equals(option, "-h") || qv::equals(option, "--help"))
    return show_help(nullptr);
  // Value-initialised: the records start cleared, once for the invocation.
  Run r{.argc = argc,
        .argv = argv,
        .syntax = has_double_dash(option) ? Syntax::Long : Syntax::Short,
        .opt = {}};
  return r.is_long() ? run_long(r) : run_short(r);
}
