#include <errno.h>
#include <stdio.h>

#include "common/backend.h"
#include "common/json.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/prom.h"
#include "common/text.h"
#include "main/batch.h"
#include "main/handlers.h"
#include "main/option_list.h"

namespace {

// The word is kept in the table itself, not pointed to. The failure line,
// printed when the handler's status is non-zero, is "Invalid command " but
// for eth, whose line writes "Command".
struct Subcommand {
  char word[10];
  bool capital_failure;
  int (*handler)(int, char **);

  const char *failure() const { return capital_failure ? "Invalid Command " : "Invalid command "; }
};

// Searched in this order: a leading part of a word (even the empty text)
// selects the first word it begins, so "" and "l" select led.
constexpr Subcommand kSubcommands[] = {
    {"led", false, sys_LED_Main},
    {"cpu", false, sys_Processor_Main},
    {"eth", true, sys_Eth_Main},
    {"interface", false, sys_Interface_Main},
};

// What --help adds to the top-level screen.
constexpr char kOwnOptionsHelp[] =
    "Options before the subcommand, for scripts:\n"
    "  -j, --json         print one JSON document: an array with an object per command\n"
    "  -b, --batch FILE   run each line of FILE (- for standard input) as one command\n"
    "  -f, --force        with --batch: go on after a failing line\n"
    "  -p, --prometheus   print the values in the Prometheus text format\n"
    "  -o, --output FILE  write the output to FILE, replacing it whole";

// The parent sees only the low 8 bits of the exit status; a failure whose
// low byte is zero (256, say) must not read as success.
int exit_status(int status) { return (status != 0 && (status & 0xff) == 0) ? 1 : status; }

int run_words(int argc, char **argv) {
  const char *word = argc < 2 ? nullptr : argv[1];
  // No subcommand word begins with "-", so the three exact words of their
  // own (--version, --help, -h) never select one.
  for (const Subcommand &sub : kSubcommands) {
    if (!word || !qv::begins_with(sub.word, word)) continue;
    qv::parser = {};  // each run parses with a fresh parser
    int status = sub.handler(argc, argv);
    // A failure that printed nothing of its own says what is printed here.
    const char *failure = status != 0 ? sub.failure() : nullptr;
    qv::json::end(failure);
    if (!failure) return 0;
    qv::out::line(failure);
    return exit_status(status);
  }
  // The backend view is a command of its own: its object names it.
  if (word && qv::equals(word, "--backend")) {
    qv::json::begin("backend", "view");
    int status = qv::backend::view();
    qv::json::end("the backend's configuration has a problem");
    return exit_status(status);
  }
  // These objects are closed here: what the next command prints is its own.
  qv::json::begin(nullptr, nullptr);
  int status = 0;
  if (word && qv::equals(word, "--version")) {
    qv::backend::version();
  } else if (word && (qv::equals(word, "--help") || qv::equals(word, "-h"))) {
    qv::json::help();
    print_MainHelpString();
    qv::out::line(kOwnOptionsHelp);
  } else {
    qv::usage();
    if (!word) {
      print_MainHelpString();
      status = exit_status(-1);
    } else {
      qv::out::line("Invalid option !! ");
    }
  }
  qv::json::end();
  return status;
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
  bool json = false, prom = false, force = false, no_file = false;
  const char *batch = nullptr, *output = nullptr;
  int first = 1;
  for (int o; first < argc && (o = own_option(argv[first])) != 0; first++) {
    if (o == 'j')
      json = true;
    else if (o == 'p')
      prom = true;
    else if (o == 'f')
      force = true;
    else if (++first >= argc)
      no_file = true;
    else
      (o == 'b' ? batch : output) = argv[first];
  }
  // A batch takes its commands from its file alone; -f goes with a batch.
  const char *fault = no_file || (batch ? first < argc : force)
                          ? "usage: quorvel [-j] [-f] -b FILE (- for standard input)"
                      : json && prom ? "usage: quorvel [-j | -p] [-o FILE] [-f] [-b FILE | WORDS]"
                                     : nullptr;
  if (!fault && output) {
    const char *refused = out::to_file(output);
    if (refused) {
      // "%m": errno's text, unless the reason is given.
      dprintf(2, *refused ? "quorvel: %s: %s\n" : "quorvel: %s: %m\n", output, refused);
      return 2;
    }
  }
  json::start(json || prom, prom && !json);
  int status = 2;
  if (fault) {
    dprintf(2, "quorvel: %s\n", fault);
    json::error_object(fault);
  } else if (batch) {
    status = run_batch(argv[0], batch, force, run_for_program);
  } else {
    // The words after the own options, with the program name before them.
    argv[first - 1] = argv[0];
    status = (json || prom ? run_for_program : run_words)(argc - first + 1, argv + first - 1);
  }
  json::finish();
  // Metrics left out past a bound fail a run that did not fail already.
  if (!prom::complete() && status == 0) status = 1;
  // Output that could not be written is never a success: one line on
  // standard error ("%m": the reason), and status 1 unless the run failed
  // on its own already.
  if (fault || !output ? out::flush() : out::commit()) return status;
  errno = out::write_error();
  dprintf(2, "quorvel: write error: %m\n");
  out::reset();
  return status != 0 ? status : 1;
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
