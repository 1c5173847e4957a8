// The durable store: see store.h.
#include "store.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "whole_file.h"

namespace qvstore {

namespace {

// Symbolic links followed before giving up, as the kernel does for a path.
constexpr int kMaxLinks = 40;

char *joined(const char *a, size_t alen, const char *b, const char *c) {
  size_t blen = strlen(b), clen = strlen(c);
  char *s = static_cast<char *>(malloc(alen + blen + clen + 1));
  if (!s) return nullptr;
  memcpy(s, a, alen);
  memcpy(s + alen, b, blen);
  memcpy(s + alen + blen, c, clen + 1);
  return s;
}

// The file that `path` leads to through symbolic links (it need not exist),
// in a buffer from malloc; null with errno set on failure.
char *follow_links(const char *path) {
  char *cur = strdup(path);
  for (int hops = 0; cur; ++hops) {
    struct stat st;
    if (lstat(cur, &st) != 0 || !S_ISLNK(st.st_mode)) return cur;
    if (hops == kMaxLinks) {
      free(cur);
      errno = ELOOP;
      return nullptr;
    }
    char target[PATH_MAX];
    ssize_t n = readlink(cur, target, sizeof target - 1);
    if (n < 0) {
      free(cur);
      return nullptr;
    }
    target[n] = '\0';
    char *next;
    if (target[0] == '/') {
      next = strdup(target);
    } else {
      const char *slash = strrchr(cur, '/');
      next = joined(cur, slash ? slash + 1 - cur : 0, target, "");
    }
    free(cur);
    cur = next;
  }
  errno = ENOMEM;
  return nullptr;
}

bool write_all(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) {
      errno = EIO;
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

}  // namespace

Store::Store(Complain complain, bool sync) : complain_(complain), sync_(sync) {}

Store::~Store() { unlock(); }

int Store::fail(int err, const char *fmt, ...) {
  if (complain_) {
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    complain_(path_, "%s", msg);
  }
  return -err;
}

void Store::unlock() {
  if (lock_fd_ >= 0) close(lock_fd_);  // closing the file releases the lock
  lock_fd_ = -1;
  free(file_);
  file_ = nullptr;
}

int Store::lock(const char *path, bool shared) {
  unlock();
  path_ = path;
  // Only a regular file can be a store: no lock file is made beside a
  // device or a FIFO (nor beside what /proc's links name).
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return S_ISDIR(st.st_mode) ? fail(err, "cannot read: %s", strerror(err))
                               : fail(err, "not a regular file");
  }
  file_ = follow_links(path);
  if (!file_) return fail(errno, "cannot read: %s", strerror(errno));
  char *lock = joined(file_, strlen(file_), ".lock", "");
  if (!lock) return fail(ENOMEM, "cannot lock: %s", strerror(ENOMEM));
  int f = open(lock, shared ? O_RDONLY | O_CLOEXEC : O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (f < 0 && errno == ENOENT && shared) {
    free(lock);
    return 0;
  }
  if (f < 0 && errno == ENOENT) {
    // Creates the missing directories above the file.
    for (char *slash = strchr(file_ + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
      *slash = '\0';
      int r = mkdir(file_, 0777), err = errno;
      if (r != 0 && err != EEXIST) {
        int ret = fail(err, "cannot create directory %s: %s", file_, strerror(err));
        *slash = '/';
        free(lock);
        return ret;
      }
      *slash = '/';
    }
    f = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  }
  int r = -1;
  if (f >= 0) {
    struct flock fl = {};
    fl.l_type = shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    while ((r = fcntl(f, F_SETLKW, &fl)) != 0 && errno == EINTR) {
    }
  }
  if (r != 0) {
    int err = errno;
    int ret = fail(err, "cannot lock %s: %s", lock, strerror(err));
    if (f >= 0) close(f);
    free(lock);
    return ret;
  }
  free(lock);
  lock_fd_ = f;
  return 0;
}

int Store::read(char **text, size_t *size, size_t max, const char *prefix) {
  int r = qvfile::read_whole(file_, max, prefix, text, size);
  switch (r) {
    case 0:
    case -ENOENT:
      return 0;
    case -EINVAL:
      return fail(EINVAL, "not a regular file");
    case -EFBIG:
      return fail(EFBIG, "larger than %zu bytes", max);
    default:
      return fail(-r, "cannot read: %s", strerror(-r));
  }
}

int Store::replace(const char *text, size_t size) {
  struct stat st;
  bool exists = stat(file_, &st) == 0;
  if (exists && ((st.st_mode & 0222) == 0 || access(file_, W_OK) != 0))
    return fail(EACCES, "read-only, not replaced");
  char *tmp = joined(file_, strlen(file_), ".tmp", "");
  if (!tmp) return fail(ENOMEM, "cannot write: %s", strerror(ENOMEM));
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, exists ? 0600 : 0644);
  if (fd < 0) {
    int err = errno;
    int ret = fail(err, "cannot write %s: %s", tmp, strerror(err));
    free(tmp);
    return ret;
  }
  bool ok = (!exists || fchmod(fd, st.st_mode & 07777) == 0) && write_all(fd, text, size) &&
            (!sync_ || fsync(fd) == 0);
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  int ret = 0;
  if (!ok) {
    ret = fail(err, "cannot write %s: %s", tmp, strerror(err));
  } else if (rename(tmp, file_) != 0) {
    err = errno;
    ret = fail(err, "cannot replace: %s", strerror(err));
  }
  if (ret != 0) unlink(tmp);
  free(tmp);
  if (ret == 0 && sync_) {
    // The rename itself is durable once the directory is.
    const char *slash = strrchr(file_, '/');
    char *dir = slash ? joined(file_, slash == file_ ? 1 : slash - file_, "", "") : strdup(".");
    int dfd = dir ? open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
    free(dir);
  }
  return ret;
}

}  // namespace qvstore
