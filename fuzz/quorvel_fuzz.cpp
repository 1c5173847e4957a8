// Runs the whole tool in-process on argument vectors made from the input:
// the bytes are split at NUL into at most 24 words after the program name.
// Output goes to /dev/null; the simulated gateway keeps its state in a
// private directory.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "main/handlers.h"

namespace {

constexpr size_t kMaxWords = 24;
constexpr size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static char dir[] = "/tmp/quorvel-fuzz-XXXXXX";
  if (!mkdtemp(dir)) abort();
  static char state[sizeof dir + 16];
  snprintf(state, sizeof state, "%s/state", dir);
  setenv("QUORVEL_SIM_STATE", state, 1);
  unsetenv("QUORVEL_SIM_JOURNAL");
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size > kMaxInput) return 0;
  static char buffer[kMaxInput + 1];
  memcpy(buffer, data, size);
  buffer[size] = '\0';

  char program[] = "quorvel";
  char *argv[kMaxWords + 2] = {program};
  int argc = 1;
  for (size_t start = 0; start <= size && argc <= static_cast<int>(kMaxWords);) {
    argv[argc++] = buffer + start;
    start += strlen(buffer + start) + 1;
  }
  argv[argc] = nullptr;
  qv::run(argc, argv);
  fflush(stdout);
  return 0;
}
