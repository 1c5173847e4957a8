// Keyed lines of the durable store: see keyed_store.h.
#include "keyed_store.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "conf.h"
#include "store.h"

namespace qvlinux {

namespace {

constexpr size_t kMaxStore = 64 * 1024;

// Calls `each(line, length, number)` on every line of `text`, the line
// break left out; a last line without one counts too.
template <typename F>
void each_line(const char *text, size_t size, F each) {
  const char *end = text + size;
  int number = 0;
  for (const char *p = text; p < end;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
    const char *e = nl ? nl : end;
    each(p, static_cast<size_t>(e - p), ++number);
    p = nl ? nl + 1 : end;
  }
}

// The key of a line: the length of its text before the first blank, or -1
// for a line without one.
ptrdiff_t key_length(const char *p, size_t n) {
  const char *blank = static_cast<const char *>(memchr(p, ' ', n));
  return blank ? blank - p : -1;
}

bool one_word(const char *s) { return *s && !strpbrk(s, " \t\r\n"); }

// Locks and reads the store of the configuration.
int open_store(qvstore::Store &store, bool shared, char **text, size_t *size) {
  const Config *c;
  int r = config(&c);
  if (r == 0) r = store.lock(c->store, shared);
  if (r == 0) r = store.read(text, size, kMaxStore, nullptr);
  return r;
}

// The store's text with the lines of `kv` set: from malloc, *out_size
// bytes; null when out of memory.
char *updated(const char *text, size_t size, const KeyValue *kv, size_t n, size_t *out_size) {
  size_t cap = size + 1;  // a line break after a last line without one
  for (size_t i = 0; i < n; ++i) cap += strlen(kv[i].key) + 1 + strlen(kv[i].value) + 1;
  char *out = static_cast<char *>(malloc(cap));
  bool *done = static_cast<bool *>(calloc(n ? n : 1, sizeof *done));
  if (!out || !done) {
    free(out);
    free(done);
    return nullptr;
  }
  size_t len = 0;
  auto put = [&](const char *p, size_t m) {
    memcpy(out + len, p, m);
    len += m;
  };
  auto put_key = [&](size_t i) {
    put(kv[i].key, strlen(kv[i].key));
    out[len++] = ' ';
    put(kv[i].value, strlen(kv[i].value));
    out[len++] = '\n';
    done[i] = true;
  };
  each_line(text, size, [&](const char *p, size_t m, int) {
    ptrdiff_t k = key_length(p, m);
    size_t i = 0;
    while (i < n &&
           !(k >= 0 && strlen(kv[i].key) == static_cast<size_t>(k) && !memcmp(kv[i].key, p, k)))
      ++i;
    if (i == n) {
      put(p, m);
      out[len++] = '\n';
    } else if (!done[i]) {
      put_key(i);
    }
  });
  for (size_t i = 0; i < n; ++i)
    if (!done[i]) put_key(i);
  free(done);
  *out_size = len;
  return out;
}

}  // namespace

int read_keyed_lines(EachLine each, void *ctx) {
  qvstore::Store store(complain, false);
  char *text = nullptr;
  size_t size = 0;
  int r = open_store(store, true, &text, &size);
  if (r == 0 && text)
    each_line(text, size, [&](const char *p, size_t n, int number) {
      ptrdiff_t k = key_length(p, n);
      if (r != 0 || k < 0) return;
      KeyedLine line = {number, p, static_cast<size_t>(k), p + k + 1, n - k - 1};
      r = each(line, ctx);
    });
  free(text);
  return r;
}

int write_keyed_lines(const KeyValue *kv, size_t n, const LockedStep *step) {
  for (size_t i = 0; i < n; ++i)
    if (!one_word(kv[i].key) || strpbrk(kv[i].value, "\r\n")) return -EINVAL;
  qvstore::Store store(complain, true);
  char *text = nullptr;
  size_t size = 0;
  int r = open_store(store, false, &text, &size);
  if (r != 0) return r;
  if (step) r = step->run(step->ctx);
  if (r == 0) {
    size_t len;
    char *next = updated(text ? text : "", size, kv, n, &len);
    r = next ? store.replace(next, len) : -ENOMEM;
    free(next);
  }
  if (r != 0 && step) step->undo(step->ctx);
  free(text);
  return r;
}

}  // namespace qvlinux
