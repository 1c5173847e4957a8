#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/out.h"
#include "common/text.h"
#include "main/batch.h"
#include "main/handlers.h"
#include "main/option_list.h"

namespace {

// The texts are kept in the table itself, not pointed to.
struct Subcommand {
  char word[10];
  qv::End::Code (*handler)(int, char **);
  char failure[17];  // printed when the handler's status is non-zero
};

// Searched in this order: a leading part of a word (even the empty text)
// selects the first word it begins, so "" and "l" select led.
constexpr Subcommand kSubcommands[] = {
    {"led", sys_LED_Main, "Invalid command "},
    {"cpu", sys_Processor_Main, "Invalid command "},
    {"eth", sys_Eth_Main, "Invalid Command "},
    {"interface", sys_Interface_Main, "Invalid command "},
};

// What --help adds to the top-level screen.
constexpr char kOwnOptionsHelp[] =
    "Options before the subcommand, for scripts:\n"
    "  -j, --json         print one JSON document: an array with an object per command\n"
    "  -b, --batch FILE   run each line of FILE (- for standard input) as one command\n"
    "  -f, --force        with --batch: go on after a failing line";

// The parent sees only the low 8 bits of the exit status; a failure whose
// low byte is zero (256, say) must not read as success.
int exit_status(int status) { return (status != 0 && (status & 0xff) == 0) ? 1 : status; }

// Output that could not be written is never a success: one line on
// standard error, and status 1 unless the run failed on its own already.
int checked(int status) {
  if (qv::out::flush()) return status;
  dprintf(2, "quorvel: write error: %s\n", strerror(qv::out::write_error()));
  qv::out::reset();
  return status != 0 ? status : 1;
}

int run_words(int argc, char **argv) {
  if (argc < 2 || argv[1] == nullptr) {
    qv::json::begin(nullptr, nullptr);
    qv::usage();
    print_MainHelpString();
    return exit_status(-1);
  }
  // Three exact words of their own, before the search by leading part.
  if (qv::equals(argv[1], "--version")) {
    qv::json::begin(nullptr, nullptr);
    qv::json::str("version", QUORVEL_VERSION);
    qv::out::line("quorvel " QUORVEL_VERSION);
    return 0;
  }
  if (qv::equals(argv[1], "--help") || qv::equals(argv[1], "-h")) {
    qv::json::begin(nullptr, nullptr);
    qv::json::help();
    print_MainHelpString();
    qv::out::line(kOwnOptionsHelp);
    return 0;
  }
  for (const Subcommand &sub : kSubcommands) {
    if (!qv::begins_with(sub.word, argv[1])) continue;
    qv::End end = sub.handler(argc, argv);
    bool failed = end.kind != qv::End::Exit && end.status != 0;
    // A failure that printed nothing of its own says what main() prints.
    qv::json::end(failed ? sub.failure : nullptr);
    if (!failed) return 0;
    qv::out::line(sub.failure);
    return exit_status(end.status);
  }
  qv::json::begin(nullptr, nullptr);
  qv::usage();
  qv::out::line("Invalid option !! ");
  return 0;
}

// A command run for a program (JSON or batch mode): a usage or parameter
// error fails with status 2.
int run_for_program(int argc, char **argv) {
  int status = run_words(argc, argv);
  return qv::json::program_status(status);
}

}  // namespace

void print_MainHelpString() {
  qv::out::line(
      "Configure system services attributes.\n"
      "Usage: quorvel [eth] [options]\n"
      "Usage: quorvel [led] [options]\n"
      "Usage: quorvel [cpu] [options]\n"
      "Usage: quorvel [interface] [options]\n"
      "HELP :\n"
      "quorvel eth -<option> <param1> <param2> \tFor eth interface specific configurations\n"
      "quorvel led -<option> <param1> <param2> \tFor LED specific configurations\n"
      "quorvel cpu -<option> <param1> <param2> \tFor CPU specific configurations\n"
      "quorvel interface -<option> <param1> <param2> \tFor testing the differnet states of the "
      "interfaces ");
}

namespace qv {

int run(int argc, char **argv) {
  // The tool's own options, before the subcommand word.
  bool json = false, force = false;
  const char *batch = nullptr;
  int first = 1;
  for (int o; first < argc && (o = own_option(argv[first])) != 0; first++) {
    if (o == 'j')
      json = true;
    else if (o == 'f')
      force = true;
    else if (++first < argc)
      batch = argv[first];
    else
      force = true;  // no file: refused below
  }
  // A batch takes its commands from its file alone; -f goes with a batch.
  if (batch ? first < argc : force) {
    static constexpr char kUsage[] = "usage: quorvel [-j] [-f] -b FILE (- for standard input)";
    dprintf(2, "quorvel: %s\n", kUsage);
    if (json) {
      json::start();
      json::error_object(kUsage);
      json::finish();
    }
    return checked(2);
  }
  json::new_run();
  if (json) json::start();
  int status;
  if (batch) {
    status = run_batch(argv[0], batch, force, run_for_program);
  } else if (!json) {
    status = run_words(argc, argv);
  } else {
    // The words after the own options, with the program name before them.
    argv[first - 1] = argv[0];
    status = run_for_program(argc - first + 1, argv + first - 1);
  }
  if (json) json::finish();
  return checked(status);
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
