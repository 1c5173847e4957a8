// The Linux backend's configuration file, /etc/quorvel/linux.conf: the
// input is the file's content, read as the first operation reads it.
#include <errno.h>
#include <string.h>

#include "conf.h"
#include "sandbox.h"

namespace {

const char *g_path;

bool ended(const char *s, size_t size) { return memchr(s, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qvfuzz::Sandbox::init();
  g_path = qvfuzz::Sandbox::file("linux.conf");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  qvfuzz::Sandbox::write_file(g_path, data, size);
  static qvlinux::Config c;
  int r = qvlinux::read_config_file(g_path, &c);
  if (r != 0 && r != -EINVAL) __builtin_trap();
  if (r != 0) return 0;
  // What a configuration that was taken holds: names that end within
  // their fields, each interface on one port, values within their ranges.
  for (int p = 1; p <= qvlinux::kPorts; ++p) {
    if (!ended(c.port[p], sizeof c.port[p]) || strchr(c.port[p], '/')) __builtin_trap();
    for (int q = p + 1; q <= qvlinux::kPorts; ++q)
      if (c.port[p][0] && !strcmp(c.port[p], c.port[q])) __builtin_trap();
  }
  if (c.nmodules < 0 || c.nmodules > qvlinux::kMaxModules) __builtin_trap();
  for (int m = 0; m < c.nmodules; ++m)
    if (!ended(c.module[m], sizeof c.module[m]) || !c.module[m][0]) __builtin_trap();
  for (const auto &led : c.led)
    if (!ended(led, sizeof led) || strchr(led, '/')) __builtin_trap();
  for (int8_t led : c.state_led)
    if (led < -1 || led >= qvlinux::kLeds) __builtin_trap();
  if (c.window_ms < 1 || c.window_ms > 60000) __builtin_trap();
  if (!ended(c.nft, sizeof c.nft) || c.nft[0] != '/' || !ended(c.store, sizeof c.store) ||
      c.store[0] != '/')
    __builtin_trap();
  return 0;
}
