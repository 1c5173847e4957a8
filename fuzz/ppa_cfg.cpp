// The acceleration configuration file, read by the whole tool in-process:
// the first byte picks the command (even: `eth -F <file>`, odd:
// `eth --ppa_cfg <file>`), the rest is the file's content.
#include "main/handlers.h"
#include "sandbox.h"

namespace {

const char *g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qvfuzz::Sandbox::init();
  g_path = qvfuzz::Sandbox::file("accel.cfg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size == 0) return -1;
  qvfuzz::Sandbox::write_file(g_path, data + 1, size - 1);
  char program[] = "quorvel", eth[] = "eth", short_form[] = "-F", long_form[] = "--ppa_cfg";
  char *argv[] = {program, eth, data[0] % 2 ? long_form : short_form, const_cast<char *>(g_path),
                  nullptr};
  qvfuzz::Sandbox::fresh_gateway();
  qv::run(4, argv);
  fflush(stdout);
  return 0;
}
