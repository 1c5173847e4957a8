// Reading the backends' configuration files: see config_file.h.
#include "config_file.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "report.h"
#include "whole_file.h"

namespace qvconf {

namespace {

// Turns a configuration file into calls of the functions in the caller's table. read_config loads
// the text whole, cuts it into lines and words in place, and looks up a line's first word before
// passing the line on. The words point into that one buffer, freed before read_config returns, so
// a `take` function must copy what it keeps. parse_number stands apart: it checks a single word
// and read_config never calls it.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool parse_number(const char *word, uint32_t lo, uint32_t hi, uint32_t *out) {
  uint32_t v = 0;
  size_t i = 0;
  for (; word[i] >= '0' && word[i] <= '9'; ++i) {
    // Testing before multiplying keeps v from wrapping: for 4294967295, v is 429496729 and
    // (UINT32_MAX - 5) / 10 is the same, so it passes; a final 6 gives 429496728 and is refused.
    uint32_t digit = word[i] - '0';
    // Past 32 bits is past any bound.
    if (i == 10 || v > (UINT32_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (i == 0 || word[i] || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int read_config(const char *path, const Directive *table, size_t rows, void *target,
                const char *who) {
  char *text = nullptr;
  size_t size = 0;
  int r = qvfile::read_whole(path, kMaxBytes, nullptr, &text, &size);
  if (r == -ENOENT) return 0;
  if (r == -EFBIG) {
    qvreport::report(who, path, 0, "larger than %zu bytes", kMaxBytes);
    return r;
  }
  if (r != 0) {
    qvreport::report(who, path, 0, "cannot read: %s", strerror(-r));
    return r;
  }
  int ret = 0, number = 0;
  // Every bad line is reported, not only the first.
  for (char *p = text; p < text + size; ++number) {
    char *eol = static_cast<char *>(memchr(p, '\n', text + size - p));
    // A last line without a break ends at text[size], the terminator read_whole_at added, so the
    // write below stays inside the buffer.
    if (!eol) eol = text + size;
    *eol = '\0';
    char *next = eol + 1;
    // This must come before the splitting, which writes NULs of its own; otherwise the words after
    // a stray NUL would be dropped unnoticed.
    if (strlen(p) != static_cast<size_t>(eol - p)) {
      qvreport::report(who, path, number + 1, "NUL byte in the line");
      ret = -EINVAL;
      p = next;
      continue;
    }
    Line line = {};
    bool too_many = false;
    while (*p) {
      while (blank(*p)) *p++ = '\0';
      if (!*p || *p == '#') break;
      if (line.nwords == kMaxWords) {
        too_many = true;
        break;
      }
      line.word[line.nwords++] = p;
      while (*p && !blank(*p)) ++p;
    }
    p = next;
    if (line.nwords == 0) continue;
    const Directive *d = nullptr;
    for (size_t i = 0; i < rows && !d; ++i)
      if (strcmp(table[i].word, line.word[0]) == 0) d = &table[i];
    int args = line.nwords - 1;
    const char *bad = nullptr;
    if (!d) {
      qvreport::report(who, path, number + 1, "unknown directive \"%s\"", line.word[0]);
      ret = -EINVAL;
    } else if (too_many || args < d->min_args || args > d->max_args) {
      if (d->min_args == d->max_args)
        qvreport::report(who, path, number + 1, "%s takes %d word%s", d->word, d->min_args,
                         d->min_args == 1 ? "" : "s");
      else
        qvreport::report(who, path, number + 1, "%s takes %d to %d words", d->word, d->min_args,
                         d->max_args);
      ret = -EINVAL;
    } else if ((bad = d->take(line, target))) {
      qvreport::report(who, path, number + 1, "%s: %s", d->word, bad);
      ret = -EINVAL;
    }
  }
  free(text);
  return ret;
}

}  // namespace qvconf
