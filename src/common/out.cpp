#include "common/out.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/json.h"
#include "common/text.h"

namespace qv::out {

namespace {

int first_error = 0;

// The file of to_file: its name and its temporary's, standard output's own
// descriptor meanwhile.
struct {
  const char *path;
  int saved;
  char temp[4096 + 8];
} file;

// A negative result of a stdio call means a write failed (the stream's
// buffer could not be written out); only the first reason is kept.
void note(int result) {
  if (result < 0 && first_error == 0) first_error = errno != 0 ? errno : EIO;
}

}  // namespace

void vraw(const char *fmt, va_list ap) { note(vprintf(fmt, ap)); }

void line(const char *text) { format("%s\n", text); }

void format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (!json::keep(fmt, ap)) vraw(fmt, ap);
  va_end(ap);
}

void raw(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vraw(fmt, ap);
  va_end(ap);
}

// Every write above notes its own failure, so the flush is the only
// write left to check. Every output stream is flushed: the tool writes
// none but standard output, and naming stdout here would make its
// address one more symbol for the loader to look up at every start.
bool flush() {
  if (fflush(nullptr) != 0) note(-1);
  return first_error == 0;
}

int write_error() { return first_error; }

void lost(int error) {
  errno = error;
  note(-1);
}

bool to_file(const char *path) {
  size_t n = strlen(path);
  if (n + sizeof ".XXXXXX" > sizeof file.temp) {
    errno = ENAMETOOLONG;
    return false;
  }
  copy_field(file.temp, n + 1, path);
  copy_field(file.temp + n, sizeof ".XXXXXX", ".XXXXXX");
  int fd = mkstemp(file.temp);
  if (fd < 0) return false;
  // mkstemp's file is the owner's alone; a reader such as node_exporter,
  // which runs as a user of its own, gets what a new file would give it.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file.saved = dup(1);
  dup2(fd, 1);
  close(fd);
  file.path = path;
  return true;
}

bool commit() {
  bool written = flush();
  if (written && (fsync(1) != 0 || rename(file.temp, file.path) != 0)) note(-1);
  if (first_error != 0) unlink(file.temp);
  dup2(file.saved, 1);
  close(file.saved);
  return first_error == 0;
}

void reset() { first_error = 0; }

}  // namespace qv::out
