// Reading and writing one value of a sysfs (or procfs) attribute file.
#pragma once

#include <stddef.h>

namespace qvsysfs {

// Reads the file at `path` into `buf` (NUL-terminated, trailing newline
// removed): its length, or -errno; -EOVERFLOW when it does not fit in
// `size` - 1 bytes.
int read_value(const char *path, char *buf, size_t size);

// Writes `value` to the file at `path` in one write: 0 or -errno (a value
// the kernel refuses gives the attribute's own error, e.g. -EINVAL).
int write_value(const char *path, const char *value);

// Formats the path into `buf`: 0, or -ENAMETOOLONG when it does not fit.
int make_path(char *buf, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

}  // namespace qvsysfs
