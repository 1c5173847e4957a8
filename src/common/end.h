// How a command or a handler finishes. Commands never end the process
// themselves: they hand one of these to their caller, and only main() turns
// it into the process exit status.
#pragma once

#include <stdint.h>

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

  // What a command or handler returns: its End in one 64-bit word. The
  // 32-bit MIPS calling convention returns every struct through memory, and
  // the strong stack protector guards every caller of such a function; a
  // word comes back in registers. An End and its Code convert both ways.
  enum class Code : int64_t {};
  constexpr End(Kind k, int s) : kind(k), status(s) {}
  constexpr End(Code c)
      : kind(static_cast<Kind>(static_cast<uint64_t>(c) >> 32)),
        status(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(c)))) {}
  constexpr operator Code() const {
    return static_cast<Code>((static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(status));
  }
};

}  // namespace qv
