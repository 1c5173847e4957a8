// Reading the backends' configuration files: see config_file.h.
#include "config_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvconf {

namespace {

// What a problem is reported against: the line is 0 for the whole file.
struct Where {
  const char *who, *file;
  int line;
};

void problem(const Where &w, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// One write, so that lines of concurrent processes never interleave.
void problem(const Where &w, const char *fmt, ...) {
  char msg[768];
  int n = w.line > 0 ? snprintf(msg, sizeof msg, "%s: %s:%d: ", w.who, w.file, w.line)
                     : snprintf(msg, sizeof msg, "%s: %s: ", w.who, w.file);
  if (n < 0 || static_cast<size_t>(n) >= sizeof msg - 2) n = 0;
  va_list ap;
  va_start(ap, fmt);
  int m = vsnprintf(msg + n, sizeof msg - n - 1, fmt, ap);
  va_end(ap);
  if (m < 0) m = 0;
  size_t len = n + m < static_cast<int>(sizeof msg) - 1 ? n + m : sizeof msg - 2;
  msg[len++] = '\n';
  ssize_t ignored = write(STDERR_FILENO, msg, len);
  (void)ignored;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads at most kMaxBytes + 1 bytes; -errno.
int slurp(const char *path, char **text, size_t *size) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  struct stat st;
  int err = fstat(fd, &st) != 0   ? errno
            : S_ISDIR(st.st_mode) ? EISDIR
            : S_ISREG(st.st_mode) ? 0
                                  : EINVAL;
  if (err) {
    close(fd);
    return -err;
  }
  char *buf = static_cast<char *>(malloc(kMaxBytes + 2));
  if (!buf) {
    close(fd);
    return -ENOMEM;
  }
  size_t n = 0;
  while (n <= kMaxBytes) {
    ssize_t r = read(fd, buf + n, kMaxBytes + 1 - n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      int err = errno;
      free(buf);
      close(fd);
      return -err;
    }
    if (r == 0) break;
    n += r;
  }
  close(fd);
  buf[n] = '\0';
  *text = buf;
  *size = n;
  return 0;
}

}  // namespace

bool parse_number(const char *word, uint32_t lo, uint32_t hi, uint32_t *out) {
  uint32_t v = 0;
  size_t i = 0;
  for (; word[i] >= '0' && word[i] <= '9'; ++i) {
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
  Where w = {who, path, 0};
  int r = slurp(path, &text, &size);
  if (r == -ENOENT) return 0;
  if (r != 0) {
    problem(w, "cannot read: %s", strerror(-r));
    return r;
  }
  if (size > kMaxBytes) {
    free(text);
    problem(w, "larger than %zu bytes", kMaxBytes);
    return -EFBIG;
  }
  int ret = 0;
  for (char *p = text; ret == 0 && p < text + size;) {
    w.line++;
    char *eol = static_cast<char *>(memchr(p, '\n', text + size - p));
    if (!eol) eol = text + size;
    *eol = '\0';
    char *next = eol + 1;
    if (strlen(p) != static_cast<size_t>(eol - p)) {
      problem(w, "NUL byte in the line");
      ret = -EINVAL;
      break;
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
      problem(w, "unknown directive \"%s\"", line.word[0]);
      ret = -EINVAL;
    } else if (too_many || args < d->min_args || args > d->max_args) {
      if (d->min_args == d->max_args)
        problem(w, "%s takes %d word%s", d->word, d->min_args, d->min_args == 1 ? "" : "s");
      else
        problem(w, "%s takes %d to %d words", d->word, d->min_args, d->max_args);
      ret = -EINVAL;
    } else if ((bad = d->take(line, target))) {
      problem(w, "%s: %s", d->word, bad);
      ret = -EINVAL;
    }
  }
  free(text);
  return ret;
}

}  // namespace qvconf
