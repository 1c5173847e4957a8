// Keyed lines of the durable store: see keyed_store.h.
#include "keyed_store.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "conf.h"
#include "store.h"

namespace qvlinux {

namespace {

constexpr size_t kMaxStore = 64 * 1024;

void complain(const char *path, const char *fmt, ...) {
  char msg[512];
  int n = snprintf(msg, sizeof msg, "quorvel-linux: %s: ", path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof msg) n = 0;
  va_list ap;
  va_start(ap, fmt);
  int m = vsnprintf(msg + n, sizeof msg - n - 1, fmt, ap);
  va_end(ap);
  size_t len = m < 0 ? n : static_cast<size_t>(n + m) < sizeof msg - 1 ? n + m : sizeof msg - 2;
  msg[len++] = '\n';
  ssize_t ignored = write(STDERR_FILENO, msg, len);
  (void)ignored;
}

// The line of `key` in `text`: its start, or null; *len its length without
// the line break.
const char *find(const char *text, size_t size, const char *key, size_t *len) {
  size_t klen = strlen(key);
  for (const char *p = text; p < text + size;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', text + size - p));
    size_t n = (nl ? nl : text + size) - p;
    if (n > klen && !memcmp(p, key, klen) && p[klen] == ' ') {
      *len = n;
      return p;
    }
    p += n + 1;
  }
  return nullptr;
}

bool one_word(const char *s) { return *s && !strpbrk(s, " \t\r\n"); }

int open_store(qvstore::Store &store, char **text, size_t *size) {
  const Config *c;
  int r = config(&c);
  if (r == 0) r = store.lock(c->store);
  if (r == 0) r = store.read(text, size, kMaxStore, nullptr);
  return r;
}

}  // namespace

int store_set(const char *key, const char *value) {
  if (!one_word(key) || strpbrk(value, "\r\n")) return -EINVAL;
  qvstore::Store store(complain, true);
  char *text = nullptr;
  size_t size = 0;
  int r = open_store(store, &text, &size);
  if (r != 0) return r;
  size_t len = 0;
  const char *line = text ? find(text, size, key, &len) : nullptr;
  size_t before = line ? line - text : size;
  size_t after = line ? before + len + (before + len < size) : size;
  size_t klen = strlen(key), vlen = strlen(value);
  size_t total = before + (before && text[before - 1] != '\n') + klen + 1 + vlen + 1 + size - after;
  char *out = static_cast<char *>(malloc(total));
  if (!out) {
    free(text);
    return -ENOMEM;
  }
  size_t n = before;
  if (before) memcpy(out, text, before);
  if (before && text[before - 1] != '\n') out[n++] = '\n';
  memcpy(out + n, key, klen);
  n += klen;
  out[n++] = ' ';
  memcpy(out + n, value, vlen);
  n += vlen;
  out[n++] = '\n';
  if (size > after) memcpy(out + n, text + after, size - after);
  n += size - after;
  r = store.replace(out, n);
  free(out);
  free(text);
  return r;
}

}  // namespace qvlinux
