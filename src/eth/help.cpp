#include <stdio.h>

#include "eth/eth.h"

namespace qv::eth {

void print_option_screen(const char *title, const char *const *lines, unsigned count,
                         bool closing) {
  printf("\t%-64s\t  \n", title);
  for (unsigned i = 0; i < count; i++) printf("\t\t%-66s\n", lines[i]);
  if (closing) printf("\t\t%66s\n", "");
}

}  // namespace qv::eth
