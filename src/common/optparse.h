// Command-line option parser with the GNU semantics the tool's option
// strings need: argument permutation exactly as the GNU C library performs
// it, "--", opterr, options that require an argument (':'), long options
// with abbreviations and "--name=value", and the GNU diagnostic wording on
// stderr. It never consults the environment, so the tool behaves the same
// on every C library and whatever POSIXLY_CORRECT says. The option strings
// take no leading '+', '-' or ':', no optional arguments ("::") and no
// "W;"; long options take no argument or require one.
#pragma once

namespace qv {

// <getopt.h> defines no_argument and required_argument as macros; code that
// uses this parser must not include it.
enum ArgRequirement { no_argument = 0, required_argument = 1 };

struct LongOption {
  const char *name;
  int has_arg;  // an ArgRequirement
  int *flag;
  int val;
};

class OptParser {
 public:
  // Public parser state, with the meaning of the C library's globals of the
  // same names. Commands may read and step optind between calls; optarg is
  // set afresh by every call.
  int optind = 1;
  int opterr = 1;
  char *optarg = nullptr;

  int getopt(int argc, char **argv, const char *optstring) {
    return getopt_long(argc, argv, optstring, nullptr, nullptr);
  }
  int getopt_long(int argc, char **argv, const char *optstring, const LongOption *longopts,
                  int *longind);

 private:
  void exchange(char **argv);

  char *nextchar_ = nullptr;
  int first_nonopt_ = 1;
  int last_nonopt_ = 1;
};

// The parser of the command that runs: run() gives each subcommand run a
// fresh one, so that the tool can run many times in one process.
extern OptParser parser;

}  // namespace qv
