#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "eth/eth.h"

namespace qv::eth {

void print_option_screen(const char *option, const char *title, const char *lines) {
  if (title) out::format("\t%-64s\t  \n", title);
  while (*lines != '\0') {
    // The line is the text before its mark, the mark's command line and the
    // text after it.
    const char *end = lines;
    const char *mark = nullptr;
    for (; *end != '\0' && *end != '\n'; end++)
      if (*end == '@' || *end == '#') mark = end;
    int command = 0;  // bytes of "quorvel eth --"
    int named = 0;    // bytes of the letter or the long name
    bool long_form = false;
    const char *tail = end;
    if (mark) {
      tail = mark + 1;
      long_form = *mark == '@';
      command = 13 + long_form;
      named = long_form ? static_cast<int>(strlen(option + 1)) : 1;
    } else {
      mark = end;
    }
    int head = static_cast<int>(mark - lines);
    int fill = 66 - head - command - named;
    out::format("\t\t%.*s%.*s%.*s%-*.*s\n", head, lines, command, "quorvel eth --", named,
                option + long_form, fill > 0 ? fill : 0, static_cast<int>(end - tail), tail);
    lines = *end != '\0' ? end + 1 : end;
  }
}

}  // namespace qv::eth
