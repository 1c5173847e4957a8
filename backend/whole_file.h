// A file read whole, for the durable store and the configuration files.
#pragma once

#include <stddef.h>

namespace qvfile {

// Reads the regular file at `path` into a buffer from malloc,
// NUL-terminated, that the caller frees: 0 with *text and *size, or -errno
// with *text null: -EISDIR for a directory, -EINVAL for anything else that
// is not a regular file, -EFBIG for a file of more than `max` bytes (one
// that grows past them while being read too). The file is opened without
// blocking: a FIFO put in its place never keeps the caller waiting.
// `prefix`: reading stops as soon as the first bytes differ from it (the
// caller's parser then refuses them); null: no such check.
int read_whole(const char *path, size_t max, const char *prefix, char **text, size_t *size);
// The same for `path` relative to the directory `dir` (an open descriptor,
// or AT_FDCWD); `nofollow`: a symbolic link there is refused with -ELOOP.
int read_whole_at(int dir, const char *path, bool nofollow, size_t max, const char *prefix,
                  char **text, size_t *size);

}  // namespace qvfile
