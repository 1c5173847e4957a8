// The tool's option tables, listed one option at a time for the checks that
// keep the manual page (doc/quorvel.8) and the shell completion
// (completion/quorvel) in step with the tool: tests/unit/doc_test.cpp
// depends on these functions. The tool itself never calls them, so the
// linker drops them from the installed binary. Whoever changes how the
// option tables are kept must keep these walking the tables themselves,
// never a copy of them.
#pragma once

namespace qv {

struct ListedOption {
  const char *subcommand;  // the subcommand word: "led", "cpu", "eth", "interface"
  char letter;             // the short option letter, or 0 (a long option or the word itself)
  const char *long_name;   // the long option's name without "--", or null
};

using OptionSink = void (*)(const ListedOption &option, void *context);

// Reports every subcommand word in the order main() tries them, each once
// by itself (letter 0, no long name) and then once for each of its
// options: the eth option table, the option strings of led, cpu and
// interface, and the long-option table of cpu.
void list_options(OptionSink sink, void *context);

// The options of one subcommand, reported with `subcommand` as their word.
namespace eth {
void list_options(const char *subcommand, OptionSink sink, void *context);
}
void list_led_options(const char *subcommand, OptionSink sink, void *context);
void list_cpu_options(const char *subcommand, OptionSink sink, void *context);
void list_interface_options(const char *subcommand, OptionSink sink, void *context);

// Reports each letter of a short-option string (the ':' that mark a value
// are not letters).
void list_option_letters(const char *subcommand, const char *optstring, OptionSink sink,
                         void *context);

}  // namespace qv
