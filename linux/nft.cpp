// Running nft: see nft.h.
#include "nft.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "conf.h"

namespace qvlinux {

namespace {

// nft ends every error report with the C library's text for the errno,
// after the last ": " of the line ("netlink: Error: cache initialization
// failed: Operation not permitted"). The child runs in the C locale, and on
// one system nft and the backend share the C library and so its texts.
int errno_of(const char *line, size_t len) {
  const char *text = line;
  for (size_t i = 0; i + 1 < len; ++i)
    if (line[i] == ':' && line[i + 1] == ' ') text = line + i + 2;
  size_t n = len - (text - line);
  if (n == 0) return 0;
  for (int e = 1; e < 200; ++e) {
    const char *s = strerror(e);
    if (strlen(s) == n && !memcmp(s, text, n)) return e;
  }
  return 0;
}

// One line of nft's output, repeated on stderr.
void relay(const char *line, size_t len) { complain("nft", "%.*s", static_cast<int>(len), line); }

// The kernel's errno from nft's error output, or -EIO.
int failure(const char *out, size_t size) {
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
      relay(p, len);
      return -e;
    }
    p += len + 1;
  }
  if (first) relay(first, first_len);
  return -EIO;
}

void close_pair(int fd[2]) {
  if (fd[0] >= 0) close(fd[0]);
  if (fd[1] >= 0) close(fd[1]);
  fd[0] = fd[1] = -1;
}

}  // namespace

int nft_run(const char *nft, const char *script, size_t len) {
  // A program and a pipe; no shell.
  if (len > kMaxNftScript) return -E2BIG;
  // Told here rather than by posix_spawn, which cannot report a failed
  // exec where vfork is emulated (qemu-user).
  if (access(nft, X_OK) != 0) return -errno;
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
    return r;
  }

  char out[2048];
  size_t size = 0;
  for (;;) {
    char *dst = size < sizeof out ? out + size : out;  // past the end: drained
    size_t room = size < sizeof out ? sizeof out - size : sizeof out;
    ssize_t n = read(err[0], dst, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (size < sizeof out) size += n;
  }
  close(err[0]);
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -errno;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  return failure(out, size);
}

}  // namespace qvlinux
