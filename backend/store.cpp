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

// The directory that holds `path` ("/" for a file at the root, "." for a
// name without a slash), from malloc.
char *dir_of(const char *path) {
  const char *slash = strrchr(path, '/');
  if (!slash) return strdup(".");
  return joined(path, slash == path ? 1 : slash - path, "", "");
}

// Only what the caller or root owns is trusted: anyone else could change it.
bool trusted_owner(uid_t uid) { return uid == 0 || uid == geteuid(); }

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

int Store::cannot(const char *what, int err) {
  return fail(err, "cannot %s: %s", what, strerror(err));
}

int Store::refuse(unsigned mode) {
  return S_ISDIR(mode) ? cannot("read", EISDIR) : fail(EINVAL, "not a regular file");
}

void Store::unlock() {
  if (lock_fd_ >= 0) close(lock_fd_);  // closing the file releases the lock
  lock_fd_ = -1;
  if (dir_fd_ >= 0) close(dir_fd_);
  dir_fd_ = -1;
  free(file_);
  file_ = nullptr;
  name_ = nullptr;
}

// A directory of the store is used only when no one but its owner, the
// caller or root, can put or replace a file in it.
int Store::check_dir(int fd, const char *dir) {
  struct stat st;
  // One of another user's: that user can write it.
  if (fstat(fd, &st) != 0 || !trusted_owner(st.st_uid) || (st.st_mode & (S_IWGRP | S_IWOTH)))
    return fail(EACCES, "directory %s can be written by other users, not used", dir);
  return 0;
}

// Opens the directory of file_ into dir_fd_ and checks it; `create`: makes
// it first when it is missing, and each missing directory above it, with
// mode 0755 whatever the umask. 0, 1 when it is missing (and not made), or
// -errno.
int Store::open_dir(bool create) {
  char *dir = dir_of(file_);
  if (!dir) return cannot("lock", ENOMEM);
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && create) {
    for (char *p = dir + 1;; ++p) {
      if (*p != '/' && *p != '\0') continue;
      char c = *p;
      *p = '\0';
      if (mkdir(dir, 0755) == 0) {
        int made = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0) {
          fchmod(made, 0755);
          close(made);
        }
      } else if (errno != EEXIST) {
        int err = errno;
        int ret = fail(err, "cannot create directory %s: %s", dir, strerror(err));
        free(dir);
        return ret;
      }
      *p = c;
      if (!c) break;
    }
    fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  int ret = 0;
  if (fd < 0 && errno == ENOENT && !create) {
    ret = 1;
  } else if (fd < 0) {
    int err = errno;
    ret = fail(err, "cannot lock %s.lock: %s", file_, strerror(err));
  } else if ((ret = check_dir(fd, dir)) != 0) {
    close(fd);
  } else {
    dir_fd_ = fd;
  }
  free(dir);
  return ret;
}

int Store::lock(const char *path, bool shared) {
  unlock();
  path_ = path;
  // Only a regular file can be a store: no lock file is made beside a
  // device or a FIFO (nor beside what /proc's links name).
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return refuse(st.st_mode);
  file_ = strdup(path);
  if (!file_) return cannot("lock", ENOMEM);
  int r = 0;
  // Each symbolic link is followed from the directory it was found in,
  // only when both belong to the caller or root.
  for (int hops = 0;; ++hops) {
    const char *slash = strrchr(file_, '/');
    name_ = slash ? slash + 1 : file_;
    if (!*name_) {
      r = refuse(S_IFDIR);
      break;
    }
    if ((r = open_dir(!shared)) != 0) break;
    if (fstatat(dir_fd_, name_, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) r = cannot("read", errno);
      break;  // else not made yet
    }
    if (S_ISREG(st.st_mode)) break;
    if (!S_ISLNK(st.st_mode)) {
      r = refuse(st.st_mode);
      break;
    }
    if (!trusted_owner(st.st_uid)) {
      r = fail(EACCES, "symbolic link %s belongs to another user, not followed", file_);
      break;
    }
    char target[PATH_MAX];
    ssize_t n = hops == kMaxLinks ? (errno = ELOOP, -1)
                                  : readlinkat(dir_fd_, name_, target, sizeof target - 1);
    if (n < 0) {
      r = cannot("read", errno);
      break;
    }
    target[n] = '\0';
    char *next = target[0] == '/' ? strdup(target) : joined(file_, name_ - file_, target, "");
    free(file_);
    file_ = next;
    name_ = nullptr;
    close(dir_fd_);
    dir_fd_ = -1;
    if (!next) {
      r = cannot("lock", ENOMEM);
      break;
    }
  }
  if (r == 1) return 0;  // no directory, so no store: read as missing
  if (r != 0) {
    unlock();
    return r;
  }
  char *lock = joined(file_, strlen(file_), ".lock", "");
  if (!lock) {
    unlock();
    return cannot("lock", ENOMEM);
  }
  int f =
      openat(dir_fd_, lock + (name_ - file_),
             (shared ? O_RDONLY : O_RDWR | O_CREAT) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (f < 0 && errno == ENOENT && shared) {
    free(lock);
    return 0;
  }
  int err = f < 0 ? errno : 0;
  if (!err) {
    struct flock fl = {};
    fl.l_type = shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    while ((r = fcntl(f, F_SETLKW, &fl)) != 0 && errno == EINTR) {
    }
    if (r != 0) err = errno;
  }
  if (err) {
    int ret = fail(err, "cannot lock %s: %s", lock, strerror(err));
    if (f >= 0) close(f);
    free(lock);
    unlock();
    return ret;
  }
  free(lock);
  lock_fd_ = f;
  return 0;
}

int Store::read(char **text, size_t *size, size_t max, const char *prefix) {
  if (dir_fd_ < 0) {  // its directory does not exist
    *text = nullptr;
    *size = 0;
    return 0;
  }
  int r = qvfile::read_whole_at(dir_fd_, name_, true, max, prefix, text, size);
  switch (r) {
    case 0:
    case -ENOENT:
      return 0;
    case -EINVAL:
      return refuse(0);
    case -EFBIG:
      return fail(EFBIG, "larger than %zu bytes", max);
    default:
      return cannot("read", -r);
  }
}

int Store::replace(const char *text, size_t size) {
  struct stat st;
  bool exists = fstatat(dir_fd_, name_, &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && ((st.st_mode & 0222) == 0 || faccessat(dir_fd_, name_, W_OK, 0) != 0))
    return fail(EACCES, "read-only, not replaced");
  char *tmp = joined(file_, strlen(file_), ".tmp", "");
  if (!tmp) return cannot("write", ENOMEM);
  const char *tmp_name = tmp + (name_ - file_);
  // Made afresh: a file left there by a run that died goes first (under the
  // lock, in a directory no one else can write).
  unlinkat(dir_fd_, tmp_name, 0);
  int fd = openat(dir_fd_, tmp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  exists ? 0600 : 0644);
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
  } else if (renameat(dir_fd_, tmp_name, dir_fd_, name_) != 0) {
    err = errno;
    ret = cannot("replace", err);
  }
  if (ret != 0) unlinkat(dir_fd_, tmp_name, 0);
  free(tmp);
  if (ret == 0 && sync_) fsync(dir_fd_);  // the rename itself is durable once the directory is
  return ret;
}

namespace {

char *g_record_path;  // from malloc; null: no record
unsigned char g_record[64];
size_t g_record_size;

}  // namespace

void remember_record(const char *path, const void *rec, size_t size) {
  if (path && size <= sizeof g_record && (!g_record_path || strcmp(g_record_path, path) != 0)) {
    free(g_record_path);
    g_record_path = strdup(path);
  } else if (!path || size > sizeof g_record) {
    free(g_record_path);
    g_record_path = nullptr;
  }
  if (g_record_path) memcpy(g_record, rec, size);
  g_record_size = size;
}

bool remembered_record(const char *path, void *rec, size_t size) {
  if (!g_record_path || g_record_size != size || strcmp(g_record_path, path) != 0) return false;
  memcpy(rec, g_record, size);
  return true;
}

}  // namespace qvstore
