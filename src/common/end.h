// How a command or a handler finishes. Commands never end the process
// themselves: they hand one of these to their caller, and only main() turns
// it into the process exit status.
#pragma once

namespace qv {

struct End {
  enum Kind : unsigned char {
    Next,    // go on with the next option (short eth syntax)
    Status,  // return `status` to the caller
    Exit,    // end the process at once with exit status 0
  };
  Kind kind;
  int status;

  static constexpr End next() { return {Next, 0}; }
  static constexpr End with(int s) { return {Status, s}; }
  static constexpr End exit0() { return {Exit, 0}; }
};

}  // namespace qv
