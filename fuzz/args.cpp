// The whole tool, in-process, on argument vectors made from the input: the
// bytes are split at NUL into at most 24 words after the program name.
#include <string.h>

#include "main/handlers.h"
#include "sandbox.h"

namespace {

constexpr size_t kMaxWords = 24;
constexpr size_t kMaxInput = 4096;

}  // namespace

// The file that -o writes, whatever the input names.
char *g_output;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qvfuzz::Sandbox::init();
  g_output = const_cast<char *>(qvfuzz::Sandbox::file("output"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size > kMaxInput) return -1;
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
  // -o replaces the file it names: always the sandbox's own.
  for (int i = 1; i + 1 < argc; i++)
    if (strcmp(argv[i], "-o") == 0 || strcmp(argv[i], "--output") == 0) argv[i + 1] = g_output;
  qvfuzz::Sandbox::fresh_gateway();
  qv::run(argc, argv);
  fflush(stdout);
  return 0;
}
