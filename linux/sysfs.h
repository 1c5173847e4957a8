// Reading and writing one value of a sysfs (or procfs) attribute file, and
// the lines of a file of the kernel's (/proc/cpuinfo, modules.dep).
#pragma once

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>

#include "shared_name.h"

namespace qvsysfs {

// Reads the file at `path` into `buf` (NUL-terminated, trailing newline
// removed): its length, or -errno; -EOVERFLOW when it does not fit in
// `size` - 1 bytes.
int read_value(const char *path, char *buf, size_t size) QV_SHARED_NAME("qv_read_value");

// Writes `value` to the file at `path` in one write: 0 or -errno (a value
// the kernel refuses gives the attribute's own error, e.g. -EINVAL).
int write_value(const char *path, const char *value) QV_SHARED_NAME("qv_write_value");

// Formats the path into `buf`: 0, or -ENAMETOOLONG when it does not fit.
int make_path(char *buf, size_t size, const char *fmt, ...) QV_SHARED_NAME("qv_make_path")
    __attribute__((format(printf, 3, 4)));

// Calls `each(line, length)` on every line of the file at `path`, its line
// break removed, until it returns true: 1 when one did, 0 when none did,
// -errno when the file cannot be opened.
template <typename F>
int find_line(const char *path, F each) {
  FILE *f = fopen(path, "re");
  if (!f) return -errno;
  char *line = nullptr;
  size_t cap = 0;
  ssize_t n;
  bool found = false;
  while (!found && (n = getline(&line, &cap, f)) >= 0) {
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    found = each(line, static_cast<size_t>(n));
  }
  free(line);
  fclose(f);
  return found ? 1 : 0;
}

}  // namespace qvsysfs
