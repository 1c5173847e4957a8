// The simulated gateway's state file reader, on the input as the file's
// content. A state it accepts must come back unchanged through the writer:
// writing it, reading that text and writing again gives the same text, and
// that text is small enough for the simulator to read it from the file.
// (Malformed inputs make the reader complain on standard error; fuzz/run.sh
// runs the targets with -close_fd_mask=3.)
#include <stdio.h>
#include <string.h>

#include "core.h"

namespace {

qvsim::State g_state, g_again;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (!qvsim::parse_state("fuzz", reinterpret_cast<const char *>(data), size, g_state)) return 0;
  qvsim::Buf first, second;
  qvsim::serialize_state(g_state, first);
  if (first.size() > qvsim::kMaxStateBytes) {
    fprintf(stderr, "written state of %zu bytes is past the bound\n", first.size());
    __builtin_trap();
  }
  if (!qvsim::parse_state("fuzz", first.data(), first.size(), g_again)) {
    fprintf(stderr, "written state not read back:\n%s", first.data());
    __builtin_trap();
  }
  qvsim::serialize_state(g_again, second);
  if (first.size() != second.size() || memcmp(first.data(), second.data(), first.size()) != 0) {
    fprintf(stderr, "state changed when read back:\n%s---\n%s", first.data(), second.data());
    __builtin_trap();
  }
  return 0;
}
