#include <stdio.h>

#include "eth/eth.h"

namespace qv::eth {

void print_screen_lines(const char *const *lines, unsigned count) {
  for (unsigned i = 0; i < count; i++) printf("\t\t%-66s\n", lines[i]);
}

void print_screen_closing() { printf("\t\t%66s\n", ""); }

void print_option_screen(const char *title, const char *const *lines, unsigned count,
                         bool closing) {
  printf("\t%-64s\t  \n", title);
  print_screen_lines(lines, count);
  if (closing) print_screen_closing();
}

}  // namespace qv::eth
