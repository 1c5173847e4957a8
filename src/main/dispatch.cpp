#include <stdio.h>
#include <string.h>

#include "main/handlers.h"
#include "main/option_list.h"

namespace {

struct Subcommand {
  const char *word;
  qv::End (*handler)(int, char **);
  const char *failure;  // printed when the handler's status is non-zero
};

// Searched in this order: a leading part of a word (even the empty text)
// selects the first word it begins, so "" and "l" select led.
constexpr Subcommand kSubcommands[] = {
    {"led", sys_LED_Main, "Invalid command "},
    {"cpu", sys_Processor_Main, "Invalid command "},
    {"eth", sys_Eth_Main, "Invalid Command "},
    {"interface", sys_Interface_Main, "Invalid command "},
};

// The parent sees only the low 8 bits of the exit status; a failure whose
// low byte is zero (256, say) must not read as success.
int exit_status(int status) { return (status != 0 && (status & 0xff) == 0) ? 1 : status; }

}  // namespace

void print_MainHelpString() {
  puts("Configure system services attributes.");
  puts("Usage: quorvel [eth] [options]");
  puts("Usage: quorvel [led] [options]");
  puts("Usage: quorvel [cpu] [options]");
  puts("Usage: quorvel [interface] [options]");
  puts("HELP :\n"
       "quorvel eth -<option> <param1> <param2> \tFor eth interface specific configurations\n"
       "quorvel led -<option> <param1> <param2> \tFor LED specific configurations\n"
       "quorvel cpu -<option> <param1> <param2> \tFor CPU specific configurations\n"
       "quorvel interface -<option> <param1> <param2> \tFor testing the differnet states of the "
       "interfaces ");
}

namespace qv {

int run(int argc, char **argv) {
  if (argc < 2 || argv[1] == nullptr) {
    print_MainHelpString();
    return exit_status(-1);
  }
  // Three exact words of their own, before the search by leading part.
  if (strcmp(argv[1], "--version") == 0) {
    puts("quorvel " QUORVEL_VERSION);
    return 0;
  }
  if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
    print_MainHelpString();
    return 0;
  }
  size_t n = strlen(argv[1]);
  for (const Subcommand &sub : kSubcommands) {
    if (strncmp(argv[1], sub.word, n) != 0) continue;
    End end = sub.handler(argc, argv);
    if (end.kind == End::Exit || end.status == 0) return 0;
    puts(sub.failure);
    return exit_status(end.status);
  }
  puts("Invalid option !! ");
  return 0;
}

void list_option_letters(const char *subcommand, const char *optstring, OptionSink sink,
                         void *context) {
  for (const char *p = optstring; *p; p++)
    if (*p != ':') sink({subcommand, *p, nullptr}, context);
}

void list_options(OptionSink sink, void *context) {
  for (const Subcommand &sub : kSubcommands) {
    sink({sub.word, 0, nullptr}, context);
    if (sub.handler == sys_Eth_Main)
      eth::list_options(sub.word, sink, context);
    else if (sub.handler == sys_LED_Main)
      list_led_options(sub.word, sink, context);
    else if (sub.handler == sys_Processor_Main)
      list_cpu_options(sub.word, sink, context);
    else if (sub.handler == sys_Interface_Main)
      list_interface_options(sub.word, sink, context);
  }
}

}  // namespace qv
