// Running nft: see nft.h.
#include "nft.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "conf.h"

namespace qvlinux {

namespace {

// What nft's error reports end with: the text of the C library that nft
// was built with for the kernel's errno, after the last ": " of the line
// ("netlink: Error: cache initialization failed: Operation not
// permitted"). That library need not be the backend's own, so the texts of
// both C libraries a gateway may have are known here, each against this
// system's errno of the same name (the numbers differ between
// architectures); the backend's own strerror() covers the rest. Kept as two tables, with no pointer
// to relocate: the numbers, and the texts one after the other, each ended by its NUL.
#define QV_ERRNO_TEXTS(X)                                     \
  X(EPERM, "Operation not permitted")                         \
  X(ENOENT, "No such file or directory")                      \
  X(ESRCH, "No such process")                                 \
  X(EINTR, "Interrupted system call")                         \
  X(EIO, "Input/output error")                                \
  X(EIO, "I/O error")                                         \
  X(ENXIO, "No such device or address")                       \
  X(E2BIG, "Argument list too long")                          \
  X(EBADF, "Bad file descriptor")                             \
  X(EAGAIN, "Resource temporarily unavailable")               \
  X(ENOMEM, "Cannot allocate memory")                         \
  X(ENOMEM, "Out of memory")                                  \
  X(EACCES, "Permission denied")                              \
  X(EFAULT, "Bad address")                                    \
  X(EBUSY, "Device or resource busy")                         \
  X(EBUSY, "Resource busy")                                   \
  X(EEXIST, "File exists")                                    \
  X(ENODEV, "No such device")                                 \
  X(ENOTDIR, "Not a directory")                               \
  X(EISDIR, "Is a directory")                                 \
  X(EINVAL, "Invalid argument")                               \
  X(ENFILE, "Too many open files in system")                  \
  X(EMFILE, "Too many open files")                            \
  X(EMFILE, "No file descriptors available")                  \
  X(ENOSPC, "No space left on device")                        \
  X(EROFS, "Read-only file system")                           \
  X(ERANGE, "Numerical result out of range")                  \
  X(ERANGE, "Result not representable")                       \
  X(EDEADLK, "Resource deadlock avoided")                     \
  X(EDEADLK, "Resource deadlock would occur")                 \
  X(ENAMETOOLONG, "File name too long")                       \
  X(ENAMETOOLONG, "Filename too long")                        \
  X(ENOSYS, "Function not implemented")                       \
  X(ENOTEMPTY, "Directory not empty")                         \
  X(ELOOP, "Too many levels of symbolic links")               \
  X(ELOOP, "Symbolic link loop")                              \
  X(ENODATA, "No data available")                             \
  X(EPROTO, "Protocol error")                                 \
  X(EBADMSG, "Bad message")                                   \
  X(EOVERFLOW, "Value too large for defined data type")       \
  X(EOVERFLOW, "Value too large for data type")               \
  X(EMSGSIZE, "Message too long")                             \
  X(EMSGSIZE, "Message too large")                            \
  X(ENOPROTOOPT, "Protocol not available")                    \
  X(EPROTONOSUPPORT, "Protocol not supported")                \
  X(EOPNOTSUPP, "Operation not supported")                    \
  X(EOPNOTSUPP, "Not supported")                              \
  X(EAFNOSUPPORT, "Address family not supported by protocol") \
  X(EADDRINUSE, "Address already in use")                     \
  X(EADDRINUSE, "Address in use")                             \
  X(EADDRNOTAVAIL, "Cannot assign requested address")         \
  X(EADDRNOTAVAIL, "Address not available")                   \
  X(ENETDOWN, "Network is down")                              \
  X(ENOBUFS, "No buffer space available")                     \
  X(ETIMEDOUT, "Connection timed out")                        \
  X(ETIMEDOUT, "Operation timed out")                         \
  X(ECONNREFUSED, "Connection refused")                       \
  X(EDQUOT, "Disk quota exceeded")                            \
  X(EDQUOT, "Quota exceeded")
#define QV_ERRNO(err, text) err,
const unsigned short kErrnos[] = {QV_ERRNO_TEXTS(QV_ERRNO)};
#undef QV_ERRNO
#define QV_TEXT(err, text) text "\0"
const char kTexts[] = QV_ERRNO_TEXTS(QV_TEXT);
#undef QV_TEXT
#undef QV_ERRNO_TEXTS

// The errno whose text ends `line`, or 0.
int errno_of(const char *line, size_t len) {
  const char *text = line;
  for (size_t i = 0; i + 1 < len; ++i)
    if (line[i] == ':' && line[i + 1] == ' ') text = line + i + 2;
  size_t n = len - (text - line);
  if (n == 0) return 0;
  const char *t = kTexts;
  for (unsigned short err : kErrnos) {
    size_t l = strlen(t);
    if (l == n && !memcmp(t, text, n)) return err;
    t += l + 1;
  }
  for (int e = 1; e < 4096; ++e) {
    const char *s = strerror(e);
    if (strlen(s) == n && !memcmp(s, text, n)) return e;
  }
  return 0;
}

// One line of nft's output, repeated on stderr.
void relay(const char *line, size_t len) { complain("nft", "%.*s", static_cast<int>(len), line); }

}  // namespace

int nft_error(const char *out, size_t size, bool relay_line) {
  const char *first = nullptr;
  size_t first_len = 0;
  for (const char *p = out; p < out + size;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', out + size - p));
    size_t len = (nl ? nl : out + size) - p;
    if (!first && memmem(p, len, "Error", 5)) {
      first = p;
      first_len = len;
    }
    int e = memmem(p, len, "Error", 5) ? errno_of(p, len) : 0;
    if (e) {
      if (relay_line) relay(p, len);
      return -e;
    }
    p += len + 1;
  }
  if (first && relay_line) relay(first, first_len);
  return -EIO;
}

namespace {

void close_pair(int fd[2]) {
  if (fd[0] >= 0) close(fd[0]);
  if (fd[1] >= 0) close(fd[1]);
  fd[0] = fd[1] = -1;
}

int64_t now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// nft's standard error as it comes, in `size` bytes at most: when there is
// more, the end is kept (the errno comes last), from its first whole line.
struct Tail {
  char text[4096];
  size_t size = 0;
  bool cut = false;

  void add(const char *p, size_t n) {
    if (n >= sizeof text) {
      p += n - sizeof text;
      n = sizeof text;
      size = 0;
      cut = true;
    } else if (size + n > sizeof text) {
      size_t drop = size + n - sizeof text;
      memmove(text, text + drop, size - drop);
      size -= drop;
      cut = true;
    }
    memcpy(text + size, p, n);
    size += n;
  }
  // The kept text from its first whole line.
  const char *start() const {
    if (!cut) return text;
    const char *nl = static_cast<const char *>(memchr(text, '\n', size));
    return nl ? nl + 1 : text + size;
  }
};

// Waits for the child until `deadline`: 0 and its status, -ETIMEDOUT, or
// -errno.
int wait_until(pid_t pid, int64_t deadline, int *status) {
  for (;;) {
    pid_t w = waitpid(pid, status, WNOHANG);
    if (w == pid) return 0;
    if (w < 0 && errno != EINTR) return -errno;
    if (now_ms() >= deadline) return -ETIMEDOUT;
    struct timespec t = {0, 2 * 1000 * 1000};
    nanosleep(&t, nullptr);
  }
}

// Reads the child's standard error until it ends or `deadline`: 0 or
// -ETIMEDOUT.
int read_until(int fd, int64_t deadline, Tail *tail) {
  for (;;) {
    int64_t left = deadline - now_ms();
    if (left <= 0) return -ETIMEDOUT;
    struct pollfd p = {fd, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) return -errno;
    if (n <= 0) continue;
    char chunk[1024];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    tail->add(chunk, static_cast<size_t>(got));
  }
}

// SIGCHLD as the caller has it, set to its default while nft runs when the
// caller ignores it: the kernel would otherwise reap nft itself, its
// status with it.
class ChildStatus {
 public:
  ChildStatus() {
    struct sigaction now;
    if (sigaction(SIGCHLD, nullptr, &now) != 0) return;
    if (now.sa_handler != SIG_IGN && !(now.sa_flags & SA_NOCLDWAIT)) return;
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    saved_ = now;
    restore_ = sigaction(SIGCHLD, &dfl, nullptr) == 0;
  }
  ~ChildStatus() {
    if (restore_) sigaction(SIGCHLD, &saved_, nullptr);
  }

 private:
  struct sigaction saved_;
  bool restore_ = false;
};

}  // namespace

int nft_run(const char *nft, const char *script, size_t len, uint32_t timeout_ms, bool relay) {
  // A program and a pipe; no shell.
  if (len > kMaxNftScript) return -E2BIG;
  // Told here rather than by posix_spawn, which cannot report a failed
  // exec where vfork is emulated (qemu-user).
  if (access(nft, X_OK) != 0) {
    int e = errno;
    // reason: "<path>: <strerror>" (the nft program cannot be started)
    complain(nft, "%s", strerror(e));
    return -e;
  }
  int in[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    int e = errno;
    close_pair(in);
    close_pair(err);
    return -e;
  }
  // Written whole before nft starts (the pipe is empty and holds it), so
  // that a child ending early can never leave this process writing to a
  // pipe without a reader.
  ssize_t w;
  while ((w = write(in[1], script, len)) < 0 && errno == EINTR) {
  }
  int r = w < 0 ? -errno : static_cast<size_t>(w) != len ? -EIO : 0;
  close(in[1]);
  in[1] = -1;
  if (r != 0) {
    close_pair(in);
    close_pair(err);
    return r;
  }

  ChildStatus keep_status;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
  char arg0[] = "nft", arg1[] = "-f", arg2[] = "-";
  char *argv[] = {arg0, arg1, arg2, nullptr};
  char env0[] = "LC_ALL=C";
  char *envp[] = {env0, nullptr};
  pid_t pid;
  r = -posix_spawn(&pid, nft, &fa, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(err[1]);
  in[0] = err[1] = -1;
  if (r != 0) {
    close(err[0]);
    // reason: "<path>: <strerror>" (the nft program cannot be started)
    complain(nft, "%s", strerror(-r));
    return r;
  }

  int64_t deadline = now_ms() + timeout_ms;
  Tail tail;
  r = read_until(err[0], deadline, &tail);
  close(err[0]);
  int status = 0;
  if (r == 0) r = wait_until(pid, deadline, &status);
  if (r != 0 && r != -ECHILD) {
    // Out of time (or unable to wait): nft goes, whatever it was doing.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // reason: "<path>: no answer within <ms> ms, killed"
    if (r == -ETIMEDOUT)
      complain(nft, "no answer within %u ms, killed", static_cast<unsigned>(timeout_ms));
    return r;
  }
  const char *text = tail.start();
  size_t size = tail.size - (text - tail.text);
  // A handler of the caller's that reaps every child took nft's status:
  // nft reports every failure on its standard error.
  if (r == -ECHILD) return size == 0 ? 0 : nft_error(text, size, relay);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  return nft_error(text, size, relay);
}

}  // namespace qvlinux
