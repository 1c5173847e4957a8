// The processor count's reading of /proc/cpuinfo: the input is the file's
// content.
#include <stdio.h>
#include <string.h>

#include "cpu/cpu.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  char *copy = new char[size + 1];
  memcpy(copy, data, size);
  FILE *f = fmemopen(copy, size, "r");
  if (f) {
    int32_t count = qv::cpu::count_processors(f);
    fclose(f);
    // Every counted piece holds "processor" (9 bytes).
    if (count < 0 || static_cast<size_t>(count) > size / 9) __builtin_trap();
  }
  delete[] copy;
  return 0;
}
