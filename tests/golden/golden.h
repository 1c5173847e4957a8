// Black-box golden cases: each case runs the built quorvel binary (natively
// or under the target emulator) against the simulated gateway in a fresh
// directory and compares standard output, standard error, the exit status
// and the calls that the simulated platform journaled.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace golden {

// A file created in the case's directory before the run.
struct File {
  std::string name;     // relative to the case directory
  std::string content;  // exact bytes
  unsigned mode = 0644;
  // Written after `content`: `repeat` copies of `byte`, then `tail`; a big
  // file without a big literal in the table.
  size_t repeat = 0;
  char byte = 0;
  std::string tail;
  // Non-empty: `name` is made a symbolic link to this target instead (the
  // other fields are ignored).
  std::string link;
  // Non-zero: the mode of the directory holding the file, set once every
  // fixture is written.
  unsigned dir_mode = 0;
};

// Where the tool's standard output goes.
enum class Stdout {
  Pipe,    // a pipe that the runner reads
  Full,    // /dev/full: every write fails with ENOSPC
  Closed,  // no descriptor 1 at all
  Gone,    // a pipe whose reading end is closed before the tool starts
};

// The C libraries the tool is built against. A case that shows behaviour of
// the library itself (how standard output is buffered, an error text) names
// the library it was written for.
enum class Libc { Any, Glibc, Musl };

// Marks a /proc fixture as absent: the run sees no such file. As `input`:
// standard input is closed.
inline const std::string kMissing = "\x01<missing>\x01";

// One run of the tool. In every text field, "{dir}" stands for the case's
// directory (an absolute path without a trailing slash).
struct Case {
  std::string name;                // unique within its table, [A-Za-z0-9_]
  std::vector<std::string> args;   // the words after the program name
  std::string out;                 // exact standard output
  int status = 0;                  // exit status as the parent sees it (0..255)
  std::vector<std::string> calls;  // exact journal lines, in order (empty: no call)
  std::string err;                 // exact standard error
  std::vector<std::pair<std::string, std::string>> env;  // simulator settings
  std::optional<std::string> cpuinfo;                    // contents seen at /proc/cpuinfo
  std::optional<std::string> netdev;                     // contents seen at /proc/net/dev
  std::vector<File> files;                               // fixture files
  std::optional<std::string> input;                      // standard input's bytes (none:
                                                         // /dev/null)
  std::vector<std::vector<std::string>> setup;           // runs before the case; their
                                                         // output is not checked and the
                                                         // journal is emptied after them
  bool unprivileged = false;        // run as an unprivileged user (file permissions)
  bool merged = false;              // standard error goes where standard output goes (2>&1):
                                    // `out` holds both in the order they arrive
  Libc libc = Libc::Any;            // the C library whose behaviour `out` shows; a tool built
                                    // against another one skips the case
  Stdout stdout_to = Stdout::Pipe;  // anything but Pipe: `out` must be empty
  bool sigpipe_ignored = false;     // the tool starts with SIGPIPE ignored
  int signal = 0;                   // the signal expected to end the tool (0: it exits)
};

// Runs one case and reports every difference through gtest. Besides its own
// run a case runs again with POSIXLY_CORRECT=1, in JSON mode (`-j` before
// its words) and as the one line of a batch file (`-b FILE`); see runner.cpp.
void run_case(const Case &c);

std::string case_name(const testing::TestParamInfo<Case> &info);

// How GoogleTest shows a case: its command line.
void PrintTo(const Case &c, std::ostream *os);

class GoldenTest : public testing::TestWithParam<Case> {};

}  // namespace golden

// GoogleTest pastes the suite's name into identifiers, so the tables name it
// unqualified.
using GoldenTest = golden::GoldenTest;

// Registers a table of cases: GOLDEN_CASES(Led, {...}, {...}, ...);
#define GOLDEN_CASES(group, ...)                                                      \
  INSTANTIATE_TEST_SUITE_P(group, GoldenTest,                                         \
                           testing::ValuesIn(std::vector<golden::Case>{__VA_ARGS__}), \
                           golden::case_name)
