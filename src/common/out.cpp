#include "common/out.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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

// The file of to_file: its name, its temporary's and whether that name
// exists now, the open file (a nameless one where the directory's file
// system makes them), standard output's own descriptor meanwhile, and the
// signal actions that the run had before.
struct {
  const char *path;
  int fd;
  int saved;
  bool nameless;
  volatile sig_atomic_t named;
  struct sigaction before[3];
  char temp[4096 + 8];
} file;

mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A run ended by a signal leaves no temporary file behind; the signal then
// ends it as it would have.
void on_signal(int signal) {
  if (file.named) unlink(file.temp);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Anything at `path` but a regular file (a link, a device, a FIFO, a
// directory) is refused, never replaced.
bool replaceable(const char *path) {
  struct stat st;
  return lstat(path, &st) != 0 || S_ISREG(st.st_mode);
}

// A new name for the temporary file: FILE.XXXXXX, which ends in no
// extension that a reader of FILE's directory looks for.
int named_temp() {
  size_t n = strlen(file.path);
  copy_field(file.temp + n, sizeof ".XXXXXX", ".XXXXXX");
  int fd = mkstemp(file.temp);
  file.named = fd >= 0;
  return fd;
}

// The nameless file gets its name: through its descriptor where the
// process may (CAP_DAC_READ_SEARCH), else through /proc; where neither
// works, its bytes are copied to a new named file.
bool give_name() {
  char proc[32];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", file.fd);
  for (int tries = 0; tries < 16; tries++) {
    int fd = named_temp();
    if (fd < 0) return false;
    close(fd);
    // Not ours from here until the link is made: a signal leaves it.
    file.named = false;
    unlink(file.temp);
    // The name was free a moment ago; one taken meanwhile is tried again.
    if (linkat(file.fd, "", AT_FDCWD, file.temp, AT_EMPTY_PATH) == 0 ||
        linkat(AT_FDCWD, proc, AT_FDCWD, file.temp, AT_SYMLINK_FOLLOW) == 0) {
      file.named = true;
      return true;
    }
    if (errno != EEXIST) break;
  }
  int fd = named_temp();
  if (fd < 0) return false;
  char buffer[4096];
  off_t at = 0;
  for (ssize_t got; (got = pread(file.fd, buffer, sizeof buffer, at)) != 0; at += got) {
    if (got < 0 || write(fd, buffer, got) != got) {
      if (got >= 0) errno = ENOSPC;  // a short write gives no errno of its own
      close(fd);
      return false;
    }
  }
  fchmod(fd, 0666 & ~current_umask());
  bool ok = fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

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

const char *to_file(const char *path) {
  size_t n = strlen(path);
  if (n + sizeof ".XXXXXX" > sizeof file.temp) {
    errno = ENAMETOOLONG;
    return "";
  }
  if (!replaceable(path)) return "not a regular file: not replaced";
  file.path = path;
  copy_field(file.temp, n + 1, path);
  // The directory of the file, in file.temp until the temporary's name.
  char *slash = strrchr(file.temp, '/');
  const char *dir = ".";
  if (slash) {
    slash[slash == file.temp] = '\0';
    dir = file.temp;
  }
  // A nameless file in the directory; where its file system makes none, a
  // named one from the start.
  file.named = false;
  int fd = open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  file.nameless = fd >= 0;
  copy_field(file.temp, n + 1, path);
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return "";
  // mkstemp's file is the owner's alone; a reader such as node_exporter,
  // which runs as a user of its own, gets what a new file would give it.
  if (fd < 0 && ((fd = named_temp()) < 0 || fchmod(fd, 0666 & ~current_umask()) != 0)) {
    if (fd >= 0) {
      unlink(file.temp);
      close(fd);
    }
    return "";
  }
  struct sigaction action = {};
  action.sa_handler = on_signal;
  // A signal the run was started to ignore stays ignored.
  for (unsigned i = 0; i < 3; i++) {
    sigaction(kSignals[i], nullptr, &file.before[i]);
    if (file.before[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
  file.fd = fd;
  file.saved = dup(1);
  dup2(fd, 1);
  return nullptr;
}

bool commit() {
  bool written = flush();
  if (written && fsync(1) != 0) note(-1);
  if (first_error == 0 && file.nameless && !give_name()) note(-1);
  // What took FILE's place meanwhile is refused as it would have been.
  if (first_error == 0 && !replaceable(file.path)) lost(EEXIST);
  if (first_error == 0 && rename(file.temp, file.path) != 0) note(-1);
  if (first_error != 0 && file.named) unlink(file.temp);
  file.named = false;
  for (unsigned i = 0; i < 3; i++) sigaction(kSignals[i], &file.before[i], nullptr);
  dup2(file.saved, 1);
  close(file.saved);
  close(file.fd);
  return first_error == 0;
}

void reset() { first_error = 0; }

}  // namespace qv::out
