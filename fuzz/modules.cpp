// The module loader's reading of a kernel's module directory: the input's
// first byte picks the module name looked for, the rest up to the first
// "\n==\n" is modules.dep, the rest after it modules.builtin.
#include "modules.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

const char *const kNames[] = {"a", "act_mirred", "nf_tables", "ledtrig_timer", "x_y", "ipv6"};

char dir[64];

bool write_all(const char *name, const unsigned char *data, size_t size) {
  char path[128];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  FILE *f = fopen(path, "w");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  snprintf(dir, sizeof dir, "%s/quorvel-fuzz-modules-XXXXXX", base);
  if (!mkdtemp(dir)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  if (size == 0) return 0;
  const char *name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  ++data, --size;
  const unsigned char *sep = static_cast<const unsigned char *>(memmem(data, size, "\n==\n", 4));
  size_t dep = sep ? static_cast<size_t>(sep - data) : size;
  size_t rest = sep ? size - dep - 4 : 0;
  if (!write_all("modules.dep", data, dep) || !write_all("modules.builtin", sep + 4 * !!sep, rest))
    abort();
  qvlinux::ModuleDirs dirs = {dir, "/nonexistent"};
  char *line = nullptr;
  int r = qvlinux::find_module(dirs, name, &line);
  if (r == 0) {
    // The file's path, then what it depends on: both within the copy, and
    // the path's module is the one looked for.
    size_t n = strlen(line);
    char got[qvlinux::kModuleNameMax + 1];
    if (!qvlinux::module_of_path(line, n, got) || strcmp(got, name) != 0) __builtin_trap();
    if (strlen(line + n + 1) > size) __builtin_trap();
  } else if (r != -ENOENT || line) {
    __builtin_trap();
  }
  free(line);
  qvlinux::builtin_module(dirs, name);
  return 0;
}
