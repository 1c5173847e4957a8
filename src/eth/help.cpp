#include <stdio.h>

#include "common/out.h"
#include "eth/eth.h"

namespace qv::eth {

void print_option_screen(const char *title, const char *lines, bool closing) {
  if (title) out::format("\t%-64s\t  \n", title);
  while (*lines != '\0') {
    const char *end = lines;
    while (*end != '\0' && *end != '\n') end++;
    out::format("\t\t%-66.*s\n", static_cast<int>(end - lines), lines);
    lines = *end == '\n' ? end + 1 : end;
  }
  if (closing) out::format("\t\t%66s\n", "");
}

}  // namespace qv::eth
