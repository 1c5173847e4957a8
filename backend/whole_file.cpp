// Reading a file whole: see whole_file.h.
#include "whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvfile {

// Loads a regular file into one heap buffer under a size limit; read_whole is read_whole_at from
// the current directory with symbolic links followed. Failures gather in err, so that the
// descriptor is closed on one path and the buffer freed on another.
int read_whole(const char *path, size_t max, const char *prefix, char **text, size_t *size) {
  return read_whole_at(AT_FDCWD, path, false, max, prefix, text, size);
}

int read_whole_at(int dir, const char *path, bool nofollow, size_t max, const char *prefix,
                  char **text, size_t *size) {
  *text = nullptr;
  *size = 0;
  int fd = openat(dir, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0));
  if (fd < 0) return -errno;
  struct stat st;
  // The checks use the open descriptor, not the path, so they describe the very file that is read.
  int err = fstat(fd, &st) != 0                       ? errno
            : S_ISDIR(st.st_mode)                     ? EISDIR
            : !S_ISREG(st.st_mode)                    ? EINVAL
            : static_cast<uint64_t>(st.st_size) > max ? EFBIG
                                                      : 0;
  // At most max + 1 bytes: a file that grew while being read is refused too.
  char *buf = err ? nullptr : static_cast<char *>(malloc(max + 2));
  if (!err && !buf) err = ENOMEM;
  size_t n = 0, plen = prefix ? strlen(prefix) : 0;
  while (!err && n <= max) {
    // With max 10, up to 11 bytes are read: the eleventh proves the file too large, and the
    // twelfth byte of the buffer is for the NUL.
    size_t want = max + 1 - n;
    ssize_t r = read(fd, buf + n, want < 4096 ? want : 4096);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) err = errno;
    if (r <= 0) break;
    n += r;
    // A mismatch is not an error here: the bytes read so far are returned with 0.
    if (prefix && memcmp(buf, prefix, n < plen ? n : plen) != 0) break;
  }
  close(fd);
  if (!err && n > max) err = EFBIG;
  if (err) {
    free(buf);
    return -err;
  }
  buf[n] = '\0';
  *text = buf;
  *size = n;
  return 0;
}

}  // namespace qvfile
