// The durable store shared by the platform backends: one file that is only
// ever replaced whole (written aside, then renamed over it) while a lock
// file beside it is held, so that concurrent processes never lose one
// another's changes and a reader never sees half a file.
//
// The store's directory must be one that no one else can change under the
// caller: owned by the caller or root, and writable by neither its group
// nor others; every file in it is reached through that directory, never
// through a symbolic link that the store did not follow on purpose. A
// store path that is a symbolic link stays one (the file it leads to is
// replaced, and the lock is taken beside that file), where the link and the
// directory holding it pass the same test. A replaced file keeps its
// permission bits.
#pragma once

#include <stddef.h>

#include "shared_name.h"

namespace qvstore {

// Told about every failure of the store, with the path as the caller named
// it; null: failures are only returned.
using Complain = void (*)(const char *path, const char *fmt, ...);

class Store {
 public:
  // `sync`: flush the new file to the disk before it replaces the old one.
  explicit Store(Complain complain, bool sync);
  ~Store();
  Store(const Store &) = delete;
  Store &operator=(const Store &) = delete;

  // Locks the store at `path` (kept by address until unlock): follows
  // symbolic links to the file they lead to (which need not exist yet),
  // refuses a path leading to anything but a regular file, a link or a
  // directory that another user could change, creates missing directories
  // (mode 0755) and waits for the lock file "<file>.lock". 0 or -errno.
  // `shared`: for reading only, beside other readers, by a caller that may
  // not write there: the lock file is opened for reading and never made,
  // and a store without one (never written) is read without a lock.
  int lock(const char *path, bool shared = false);
  // Releases the lock; done by the destructor too.
  void unlock();

  // Reads the locked file whole into a buffer from malloc, NUL-terminated,
  // that the caller frees: *text and *size. A missing file gives 0 with
  // *text null. `prefix`: reading stops as soon as the first bytes differ
  // from it (the caller's parser then refuses them); null: no such check.
  // A file larger than `max` bytes is refused with -EFBIG.
  int read(char **text, size_t *size, size_t max, const char *prefix);

  // Replaces the locked file by `size` bytes of `text`, written to a new
  // "<file>.tmp" (made afresh, never through a link) and renamed over it.
  // A file that is read-only, or that the caller may not write, is refused
  // with -EACCES: renaming over it would put a writable file in its place.
  // On a failure the old file stays as it was.
  int replace(const char *text, size_t size);

  // The file the store's path leads to; valid while locked.
  const char *file() const { return file_; }

 private:
  int fail(int err, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
  int cannot(const char *what, int err);  // "cannot <what>: <the error's text>"
  int refuse(unsigned mode);              // a path that leads to no regular file
  int open_dir(bool create);
  int check_dir(int fd, const char *dir);

  Complain complain_;
  bool sync_;
  const char *path_ = nullptr;
  char *file_ = nullptr;        // the file's path, from malloc
  const char *name_ = nullptr;  // its last component, within file_
  int dir_fd_ = -1;             // the directory holding it
  int lock_fd_ = -1;
};

// The system settings record (or any one record) as this process last knew
// it in the store at `path`: what it last read there or wrote there. A
// writer applies only the fields it changed since onto what is stored now,
// so that a field another process wrote in between is not set back.
// `size` bytes of `rec`; remember_record(nullptr, ...) forgets.
void remember_record(const char *path, const void *rec, size_t size)
    QV_SHARED_NAME("qv_remember_record");
// Copies the record remembered for `path` to `rec`: false when there is
// none (of this size).
bool remembered_record(const char *path, void *rec, size_t size)
    QV_SHARED_NAME("qv_remembered_record");

}  // namespace qvstore
