#include "main/batch.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "common/json.h"
#include "common/lines.h"
#include "common/out.h"
#include "common/text.h"

namespace qv {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every word is at least one byte and a blank: half a line's bytes, the
// program name and the terminating null.
constexpr int kMaxWords = kMaxLine / 2 + 1;

// The line being run and its words, kept out of run_batch's stack frame
// (a frame that holds arrays needs a guard).
struct {
  LineBuffer line;
  char *argv[kMaxWords + 2];
} batch;

// The batch file cannot be read: the reason on standard error and as an
// object of its own.
void unreadable(const char *path, int error) {
  errno = error;
  dprintf(2, "quorvel: %s: %m\n", path);
  json::error_object(path, error);
}

}  // namespace

bool stdin_closed = false;

int own_option(const char *word) {
  // The long words; the short word of each is its first letter.
  static constexpr char kOwn[][11] = {"json", "batch", "force", "prometheus", "output"};
  if (word[0] != '-') return 0;
  for (const char *name : kOwn)
    if (word[1] == '-' ? equals(word + 2, name) : word[1] == name[0] && word[2] == '\0')
      return name[0];
  return 0;
}

// A line whose first word begins with #, whatever quotes follow.
bool comment(const char *line) {
  while (blank(*line)) line++;
  return *line == '#';
}

int split_words(char *line, char **words, int max) {
  int count = 0;
  char *p = line;
  for (;;) {
    while (blank(*p)) p++;
    if (*p == '\0') return count;
    if (count == max) return -1;
    words[count++] = p;
    char *to = p;  // the word is written over itself: `to` never passes `p`
    char quote = 0;
    for (; *p != '\0' && (quote || !blank(*p)); p++) {
      if (*p == quote)
        quote = 0;
      else if (!quote && (*p == '\'' || *p == '"'))
        quote = *p;
      else if (*p == '\\' && quote != '\'' && p[1] != '\0')
        *to++ = *++p;
      else
        *to++ = *p;
    }
    if (quote) return -1;
    bool more = *p != '\0';
    *to = '\0';
    if (!more) return count;
    p++;
  }
}

// Messages name the file and, with "%m", the reason errno gives.
int run_batch(char *program, const char *path, bool force, int (*run_line)(int, char **)) {
  char *line = batch.line;
  char **argv = batch.argv;
  // Standard input is read through a stream of its own on a copy of its
  // descriptor: the C library's stdin would cost every run a symbol lookup
  // at start-up, batch or not.
  const bool from_stdin = equals(path, "-");
  if (from_stdin && stdin_closed) {
    static constexpr char kClosed[] = "-: standard input is closed";
    dprintf(2, "quorvel: %s\n", kClosed);
    json::error_object(kClosed);
    return 2;
  }
  FILE *f = from_stdin ? fdopen(dup(0), "r") : fopen(path, "r");
  if (!f) {
    unreadable(path, errno);
    return 2;
  }
  int first_failure = 0;
  int piece;
  size_t length;
  // Counted in 64 bits: no file has that many lines.
  for (unsigned long long number = 1; (piece = next_piece(f, batch.line, &length)) >= 0; number++) {
    // A piece that a read error cut short is not run.
    if (ferror(f)) break;
    json::new_run(number);
    // A line that cannot run says why, and fails with status 2. One too
    // long is refused as soon as its bound is passed.
    const char *refused = nullptr;
    int words = 0;
    if (piece == 0) {
      refused = "line too long";
    } else if (strlen(line) != length) {
      refused = "NUL byte in the line";
    } else if (comment(line)) {
      continue;
    } else if ((words = split_words(line, argv + 1, kMaxWords)) < 0) {
      refused = "quote not closed";
    } else if (words == 0 || argv[1][0] == '#') {
      continue;
    } else if (own_option(argv[1])) {
      refused = "-j, -b and -f go before the batch, not in it";
    }
    int status = 2;
    if (refused) {
      dprintf(2, "quorvel: %s:%llu: %s\n", path, number, refused);
      json::error_object(refused);
    } else {
      argv[0] = program;
      argv[words + 1] = nullptr;
      status = run_line(words + 1, argv);
    }
    bool written = out::flush();
    if (status != 0) {
      // The status as the parent of a separate run would see it.
      dprintf(2, "quorvel: %s:%llu: failed, status %d\n", path, number, status & 0xff);
      if (first_failure == 0) first_failure = status;
    }
    if (!written || (status != 0 && !force)) break;
    if (piece == 0 && !skip_rest(f, batch.line)) break;
  }
  if (ferror(f)) {
    json::new_run();
    unreadable(path, errno);
    if (first_failure == 0) first_failure = 2;
  }
  fclose(f);
  return first_failure;
}

}  // namespace qv
