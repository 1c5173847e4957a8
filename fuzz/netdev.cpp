// The interface lookup's search of /proc/net/dev: the input is the name
// (at most 15 bytes, as the interface field holds), a NUL, then the file's
// content. An input without a NUL is all content, searched for "eth0".
#include <stdio.h>
#include <string.h>

#include "eth/eth.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  char name[16] = "eth0";
  if (const char *nul = static_cast<const char *>(memchr(text, '\0', size))) {
    size_t n = nul - text;
    if (n >= sizeof name) return -1;
    memcpy(name, text, n);
    name[n] = '\0';
    size -= n + 1;
    text = nul + 1;
  }
  // A private copy, so that a read past the content is caught.
  char *copy = new char[size + 1];
  memcpy(copy, text, size);
  FILE *f = fmemopen(copy, size, "r");
  if (f) {
    qv::eth::find_intf(f, name);
    fclose(f);
  }
  delete[] copy;
  return 0;
}
