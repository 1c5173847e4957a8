// A batch file, run by the whole tool in-process: the first byte picks the
// modes (bit 0: -j, bit 1: -f), the rest is the file's content.
#include "main/handlers.h"
#include "sandbox.h"

namespace {

const char *g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qvfuzz::Sandbox::init();
  g_path = qvfuzz::Sandbox::file("commands.batch");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size == 0) return -1;
  qvfuzz::Sandbox::write_file(g_path, data + 1, size - 1);
  char program[] = "quorvel", json[] = "-j", force[] = "-f", batch[] = "-b";
  char *argv[6] = {program};
  int argc = 1;
  if (data[0] & 1) argv[argc++] = json;
  if (data[0] & 2) argv[argc++] = force;
  argv[argc++] = batch;
  argv[argc++] = const_cast<char *>(g_path);
  argv[argc] = nullptr;
  qvfuzz::Sandbox::fresh_gateway();
  qv::run(argc, argv);
  fflush(stdout);
  return 0;
}
