// One value of a sysfs attribute: see sysfs.h.
#include "sysfs.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace qvsysfs {

int read_value(const char *path, char *buf, size_t size) {
  if (size == 0) return -EOVERFLOW;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  size_t n = 0;
  int ret = 0;
  for (;;) {
    ssize_t r = read(fd, buf + n, size - n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ret = -errno;
      break;
    }
    if (r == 0) break;
    n += r;
    // A full buffer leaves no byte for the NUL, so it is refused even if the last byte is the
    // newline that would be dropped: with `size` 4, "abc" fits but "abc\n" gives -EOVERFLOW.
    if (n == size) {
      ret = -EOVERFLOW;
      break;
    }
  }
  close(fd);
  if (ret != 0) return ret;
  if (n > 0 && buf[n - 1] == '\n') --n;
  buf[n] = '\0';
  return static_cast<int>(n);
}

int write_value(const char *path, const char *value) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  size_t n = strlen(value);
  ssize_t w;
  // Only an interrupted write is repeated. A short count is not continued, as the rest would
  // arrive as a second value; it ends as -EIO.
  while ((w = write(fd, value, n)) < 0 && errno == EINTR) {
  }
  int ret = w < 0 ? -errno : static_cast<size_t>(w) != n ? -EIO : 0;
  // An attribute may report its refusal only when the file is closed.
  if (close(fd) != 0 && ret == 0 && errno != EINTR) ret = -errno;
  return ret;
}

int make_path(char *buf, size_t size, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length it wanted without the NUL, so `n` equal to `size` already means a
  // cut path.
  return n < 0 || static_cast<size_t>(n) >= size ? -ENAMETOOLONG : 0;
}

}  // namespace qvsysfs
