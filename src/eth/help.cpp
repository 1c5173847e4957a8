#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

// Prints the body line at `line` and returns the next one. The line is the
// text before its mark, the mark's command line and the text after it.
const char *print_line(const char *option, const char *line) {
  const char *end = line;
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
  int head = static_cast<int>(mark - line);
  int fill = 66 - head - command - named;
  out::format("\t\t%.*s%.*s%.*s%-*.*s\n", head, line, command, "quorvel eth --", named,
              option + long_form, fill > 0 ? fill : 0, static_cast<int>(end - tail), tail);
  return *end != '\0' ? end + 1 : end;
}

}  // namespace

void print_option_screen(const char *option, const char *title, const char *lines) {
  if (title) {
    if (*title == '\0') title = summary_text(*option);
    int n = 0;
    while (title[n] != '\0' && title[n] != '\t') n++;
    out::format("\t-%c:%-61.*s\t  \n", *option, n, title);
  }
  while (*lines != '\0') lines = print_line(option, lines);
}

}  // namespace qv::eth
