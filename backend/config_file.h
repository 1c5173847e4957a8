// The line-based configuration files of the platform backends: one
// directive a line, its words separated by blanks, a word starting with '#'
// beginning a comment to the end of the line. Each directive is a row of a
// table (its word, how many words may follow it, the function that takes
// them), so adding one is adding a row.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace qvconf {

constexpr int kMaxWords = 8;  // the directive's word and what follows it

struct Line {
  int nwords;
  char *word[kMaxWords];  // word[0] is the directive; takers may change them in place
};

// `take` stores what the line says into the caller's `target`; it returns
// null when it took the line, else the problem to report ("port number not
// in 1..15").
struct Directive {
  char word[8];                // in the row itself, needing no relocation
  uint8_t min_args, max_args;  // words after the directive's own
  const char *(*take)(const Line &line, void *target);
};

// Reads the file at `path` with the directives of `table`. A missing file
// holds no directive. Each line that no directive takes is reported as
// "<who>: FILE:LINE: problem" on stderr, the reading going on to the end,
// and -EINVAL returned; a file that cannot be read gives
// "<who>: FILE: problem" and its -errno.
// Files larger than kMaxBytes are refused.
constexpr size_t kMaxBytes = 64 * 1024;
int read_config(const char *path, const Directive *table, size_t rows, void *target,
                const char *who);

// A decimal number of at most 10 digits within lo..hi, no sign, nothing
// after it.
bool parse_number(const char *word, uint32_t lo, uint32_t hi, uint32_t *out);

}  // namespace qvconf
