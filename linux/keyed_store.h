// Values of the backend kept in the durable store (the configuration's
// `store` file): one "KEY VALUE" line each, KEY the line's text before its
// first blank and VALUE all after it. Writing keys replaces their lines
// alone and keeps every other line of the file as it was, so that the parts
// of the backend sharing the file never lose one another's values.
#pragma once

#include <stddef.h>

#include "shared_name.h"

namespace qvlinux {

// A line of the store that holds a blank.
struct KeyedLine {
  int number;  // counted from 1 over every line of the file
  const char *key;
  size_t key_len;
  const char *value;  // not NUL-terminated
  size_t value_len;
};

// Called on each line that holds a blank, in the file's order: 0 to go on,
// else the result of the reading.
using EachLine = int (*)(const KeyedLine &line, void *ctx);

// Reads the store under a shared lock (a reader need not be allowed to
// write beside it): 0, the store's -errno, or the first non-zero result of
// `each`. A missing store holds no line.
int read_keyed_lines(EachLine each, void *ctx) QV_SHARED_NAME("qv_read_keyed_lines");

template <typename F>
int read_keyed_lines(F each) {
  return read_keyed_lines(
      [](const KeyedLine &line, void *ctx) -> int { return (*static_cast<F *>(ctx))(line); },
      &each);
}

struct KeyValue {
  const char *key;    // one word
  const char *value;  // no line break
};

// What else is done under the store's exclusive lock, after the store is
// read and before it is written: `run` gives 0 or -errno, its failure
// leaving the store unwritten; `undo` is called after `run` whenever the
// result is a failure (of `run` itself too, to take back what it did).
struct LockedStep {
  int (*run)(void *ctx);
  void (*undo)(void *ctx);
  void *ctx;
};

// Sets `n` keys under the store's exclusive lock: the first line of each
// key takes its new value where it stands and further lines of that key go;
// a key without a line is added at the end, in the order given. 0 or
// -errno; -EINVAL for a key that is not one word or a value with a line
// break.
int write_keyed_lines(const KeyValue *kv, size_t n, const LockedStep *step = nullptr)
    QV_SHARED_NAME("qv_write_keyed_lines");

}  // namespace qvlinux
