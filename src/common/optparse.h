// Command-line option parser with GNU semantics: argument permutation exactly
// as the GNU C library performs it, "--", opterr/optopt, long options with
// abbreviations and "--name=value", and the GNU diagnostic wording on stderr.
// It never consults the environment, so the tool behaves the same on every C
// library and whatever POSIXLY_CORRECT says. Each handler owns one parser, so
// the tool can run many times in one process.
#pragma once

namespace qv {

// <getopt.h> defines no_argument, required_argument and optional_argument as
// macros; code that uses this parser must not include it.
enum ArgRequirement { no_argument = 0, required_argument = 1, optional_argument = 2 };

struct LongOption {
  const char *name;
  int has_arg;  // an ArgRequirement
  int *flag;
  int val;
};

class OptParser {
 public:
  // Public parser state, with the meaning of the C library's globals of the
  // same names. Commands may read and step optind between calls. optopt and
  // optarg are copies of the parser's own, made at the end of every call:
  // optopt is '?' only until the first call, then 0 until an error sets it.
  int optind = 1;
  int opterr = 1;
  int optopt = '?';
  char *optarg = nullptr;

  int getopt(int argc, char **argv, const char *optstring);
  int getopt_long(int argc, char **argv, const char *optstring, const LongOption *longopts,
                  int *longind);

 private:
  enum Ordering : unsigned char { RequireOrder, Permute, ReturnInOrder };

  int scan(int argc, char **argv, const char *optstring, const LongOption *longopts, int *longind);
  int long_option(int argc, char **argv, const char *optstring, const LongOption *longopts,
                  int *longind, bool print_errors, const char *prefix);
  void exchange(char **argv);

  int optopt_ = 0;
  char *optarg_ = nullptr;
  char *nextchar_ = nullptr;
  int first_nonopt_ = 1;
  int last_nonopt_ = 1;
  Ordering ordering_ = Permute;
  bool initialized_ = false;
};

}  // namespace qv
