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
constexpr Command kCommands[] = {cmd_operation,   cmd_sys_set,  cmd_sys_get, cmd_ppa_intf,
                                 cmd_ppa_enable,  cmd_rmon_get, cmd_port,    cmd_get_portid,
                                 cmd_port_mirror, cmd_ppa_cfg};
enum CommandIndex : uint8_t {
  kOperation,
  kSysSet,
  kSysGet,
  kPpaIntf,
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
  uint8_t which;        // handed to `help` and `run`
  const char *summary;  // the summary screen's text of the option
};

constexpr OptionText kOptionTexts[] = {
    {'A', "sys_init", no_argument, false, kSysHelp, kOperation, kSysInit, "Load modules \t"},
    {'U', "sys_uninit", no_argument, false, kSysHelp, kOperation, kSysUninit, "Unload modules\t"},
    {'D', "sys_set", required_argument, true, kSysHelp, kSysSet, 2, "Set sysCfg Storage\t"},
    {'I', "sys_get", no_argument, false, kSysHelp, kSysGet, 3, "Read SysCfg Storage\t"},
    {'R', "ppa_add", required_argument, true, kPpaHelp, kPpaIntf, 0, "Add Interface to PPA\t"},
    {'G', "ppa_del", required_argument, true, kPpaHelp, kPpaIntf, 1, "remove intf from ppa\t"},
    {'S', "ppa_init", no_argument, false, kPpaHelp, kOperation, kPpaInit, "PPA Initialization\t"},
    {'P', "ppa_uninit", no_argument, false, kPpaHelp, kOperation, kPpaUninit,
     "PPA Uninitilization\t"},
    {'T', "ppa_enable", required_argument, true, kPpaHelp, kPpaEnable, 4, "enable lan or wan\t"},
    {'J', "rmon_get", required_argument, true, kRmonHelp, kRmonGet, 0, "RMON Stats\t "},
    {'L', "set_portstatus", required_argument, true, kPortHelp, kPort, 3, "set Port Status\t"},
    {'N', "set_rate", required_argument, true, kPortHelp, kPort, 5, "set Bitrate\t"},
    {'O', "set_duplex", required_argument, true, kPortHelp, kPort, 7, "set Duplex Mode\t"},
    {'X', "get_portstatus", required_argument, true, kPortHelp, kPort, 2, "Get Port Status\t"},
    {'Y', "get_rate", required_argument, true, kPortHelp, kPort, 4, "get Bitrate\t"},
    {'Z', "get_duplex", required_argument, true, kPortHelp, kPort, 6, "get Duplex Mode\t"},
    {'B', "get_portid", required_argument, true, kPortHelp, kGetPortid, 8, "get switch Port Id\t "},
    {'E', "get_linkstatus", required_argument, true, kPortHelp, kPort, 0, "Get Link Status\t"},
    {'H', "set_linkstatus", required_argument, true, kPortHelp, kPort, 1, "set Link Status\t"},
    {'M', "port_mirror", required_argument, false, kMirrorHelp, kPortMirror, 0,
     "Configure Port Mirror:\t "},
    {'F', "ppa_cfg", required_argument, false, kCfgHelp, kPpaCfg, 0,
     "Configure PPA using config file:\t *"},
};
// An operation's `which` is also the place of its help screen.
static_assert(kSysInit == 0 && kSysUninit == 1 && kPpaInit == 2 && kPpaUninit == 3,
              "-A and -U first on the sys screens, -S and -P third and fourth on the ppa ones");
constexpr unsigned kOptionCount = sizeof kOptionTexts / sizeof kOptionTexts[0];

// `text` after `letter`, as one text.
struct Lettered {
  char text[48];
};
constexpr Lettered lettered(char letter, const char *text) {
  Lettered l{{letter}};
  for (unsigned i = 0; text[i] != '\0'; i++) l.text[i + 1] = text[i];
  return l;
}

// Adds the letter of `o` followed by its long name to `names` (as a help
// screen is handed its option: Help).
template <unsigned Size>
constexpr uint8_t add_names(TextBlock<Size, uint8_t> &names, const OptionText &o) {
  return names.add(lettered(o.letter, o.long_name).text);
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
  void fill() {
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

// The options of the run, each to its command. The long syntax runs one.
int run(Run &r) {
  const bool is_long = r.is_long();
  LongOptions longopts;
  if (is_long) longopts.fill();
  for (;;) {
    int c = is_long ? r.opt.getopt_long(r.argc, r.argv, kLongOptionLetters, longopts.table, nullptr)
                    : r.opt.getopt(r.argc, r.argv, kShortOptions);
    if (c == -1) break;
    // A lone option word may ask for its screen.
    if (r.word(3) == nullptr) {
      const char *word = r.word(2);
      if (const Option *o = is_long ? long_help(word) : short_help(word)) return show_help(o);
      if (!is_long) out::line("Invalid option entered!!");
    }
    const Option *o = begin_option(by_letter(c));
    if (o == nullptr) {
      if (is_long) help_usage();
      usage();
      if (is_long) break;
      out::line(
          "Invalid option passed!\n"
          "only A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H: supported!");
      continue;
    }
    // The handler's caller closes the last object; in the long syntax a
    // command that asks to go on ends with the handler status all the same.
    if (o->run(r) == End::Stop || is_long) break;
    // A command that failed without a message of its own (a start of -F
    // that failed other than -1, say) says what the run's end will.
    json::end("Invalid Command ");
    // A reader that has gone away gets no further platform calls.
    if (!out::flush()) break;
  }
  return r.status;
}

// The summary screen: a head, then a line for each option in the order of
// kSummaryOrder, "\t--<long name> | -<letter> : <summary>" (the last one
// begins with a "*"), made whole when compiling so that it is printed in
// one piece.
constexpr const char kSummaryHead[] =
    "\n"
    "Please enter any of these options for the complete Usage:\n"
    "Ex: quorvel eth -A\n";
constexpr const char kSummaryOrder[] = "AUDIRGSPTJEHXLYNZOBMF";
constexpr char kLastLine = kSummaryOrder[sizeof kSummaryOrder - 2];

template <unsigned Size>
struct SummaryScreen {
  char text[Size];
  unsigned used;
  constexpr void put(const char *t) {
    while (*t != '\0') text[used++] = *t++;
  }
};

template <unsigned Size>
constexpr SummaryScreen<Size> make_summary() {
  SummaryScreen<Size> screen{};
  screen.put(kSummaryHead);
  for (const char *letter = kSummaryOrder; *letter != '\0'; letter++) {
    for (const OptionText &o : kOptionTexts) {
      if (o.letter != *letter) continue;
      screen.put(o.letter == kLastLine ? "*\t--" : "\t--");
      screen.put(o.long_name);
      screen.put(" | -");
      screen.text[screen.used++] = o.letter;
      screen.put(" : ");
      screen.put(o.summary);
      screen.put("\n");
    }
  }
  screen.used++;  // the NUL
  return screen;
}

constexpr auto kSummary = make_summary<make_summary<2048>().used>();

// Every option once in the summary.
constexpr bool summary_lists_every_option() {
  for (const OptionText &o : kOptionTexts) {
    unsigned times = 0;
    for (const char *p = kSummaryOrder; *p != '\0'; p++) times += *p == o.letter;
    if (times != 1) return false;
  }
  return sizeof kSummaryOrder == kOptionCount + 1;
}
static_assert(summary_lists_every_option(), "one summary line per option");

}  // namespace

// The option's summary text, in its line of the screen: after "-<letter> : ".
const char *summary_text(char letter) {
  const char *p = kSummary.text;
  while (p[0] != '-' || p[1] != letter || p[2] != ' ') p++;
  return p + 5;
}

void help_usage() { out::format("%s", kSummary.text); }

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
        .opt = qv::parser};
  return run(r);
}
