// The golden runner: runs each case's command line on the built tool, in a
// fresh directory, against the simulated gateway, and compares everything
// the tool shows to the outside.
//
// A case runs in up to five passes, each from a new directory: plainly; with
// POSIXLY_CORRECT=1, which must not change anything either; in JSON mode,
// `-j` before its words, which changes printing only (same standard error,
// same platform calls, a status that may turn a usage error's 0 into 2, and
// one JSON document, kept under kJsonOutDir for the schema test); in the
// metrics mode, `--prometheus` before its words, which is held to the same
// rules as the JSON pass and ends with the same status (its output is kept
// under kMetricsOutDir for promtool); and as the
// one line of a batch file, `-b FILE`, which must give the same standard
// output and calls as the plain run, and at most a last line on standard
// error that reports the line as failed. The JSON, metrics and batch passes run only
// beside the plain pass (not again with POSIXLY_CORRECT=1), where each tool
// start under an emulator costs most of a case's time.
//
// Cases with /proc fixtures run in a private mount namespace set up by host
// programs (unshare, bash, mount): the runner itself may be an emulated,
// multi-threaded process, for which unshare(2) is not available, while a
// host program that it starts runs natively.
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "golden.h"
#include "golden_paths.h"
#include "textdiff.h"

namespace golden {
namespace {

constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;
constexpr int kNativeTimeoutSeconds = 20;
constexpr int kEmulatedTimeoutSeconds = 120;
constexpr const char kDefaultPath[] =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// ---------------------------------------------------------------- helpers

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The metrics mode's clock reading, the one sample that differs from run
// to run, as "{time}".
std::string unstamped(std::string text) {
  static constexpr std::string_view kStamp = "\nquorvel_last_run_timestamp_seconds ";
  for (size_t at = text.find(kStamp); at != std::string::npos; at = text.find(kStamp, at + 1)) {
    size_t from = at + kStamp.size(), to = from;
    while (to < text.size() && text[to] >= '0' && text[to] <= '9') to++;
    if (to > from) text.replace(from, to - from, "{time}");
  }
  return text;
}

std::string errno_text(int err) { return strerror(err); }

const char *host_path() {
  const char *path = getenv("PATH");
  return path && *path ? path : kDefaultPath;
}

// Looks a program up the way execvp would; "" when it is nowhere.
std::string find_program(const std::string &name) {
  if (name.find('/') != std::string::npos) return name;
  std::string_view path = host_path();
  while (true) {
    size_t colon = path.find(':');
    std::string dir(path.substr(0, colon));
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return "";
    path.remove_prefix(colon + 1);
  }
}

bool running_as_root() { return geteuid() == 0; }

const char *libc_name(Libc libc) {
  switch (libc) {
    case Libc::Glibc:
      return "glibc";
    case Libc::Musl:
      return "musl";
    case Libc::Any:
      break;
  }
  return "any C library";
}

bool emulated() { return kEmulator[0] != nullptr; }

// A word that a shell, and the batch reader, take as it stands.
bool plain_word(const std::string &w) {
  return !w.empty() && w.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                           "0123456789_-+=.,:/@%") == std::string::npos;
}

// Words shown to a reader: the command line of a run, quoted as a shell
// would need it, on one line whatever bytes the words hold.
std::string shell_words(const std::vector<std::string> &words) {
  std::string out;
  for (const std::string &w : words) {
    if (!out.empty()) out += ' ';
    bool plain = plain_word(w);
    bool printable = true;
    for (unsigned char ch : w) printable = printable && ch >= 0x20 && ch < 0x7f;
    if (plain)
      out += w;
    else if (printable)
      out += "'" + replace_all(w, "'", "'\\''") + "'";
    else
      out += "$'" + replace_all(quote(w).substr(1, quote(w).size() - 2), "'", "\\'") + "'";
  }
  return out;
}

bool write_all(int fd, const char *data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `content`, then `repeat` copies of `byte`, then `tail`.
bool write_file(const std::string &path, const std::string &content, mode_t mode,
                std::string *problem, size_t repeat = 0, char byte = 0,
                const std::string &tail = "") {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *problem = "cannot create " + path + ": " + errno_text(errno);
    return false;
  }
  bool ok = write_all(fd, content.data(), content.size());
  if (ok && repeat > 0) {
    const std::string run(std::min<size_t>(repeat, 1 << 20), byte);
    for (size_t left = repeat; ok && left > 0;) {
      size_t n = std::min(left, run.size());
      ok = write_all(fd, run.data(), n);
      left -= n;
    }
  }
  ok = ok && write_all(fd, tail.data(), tail.size());
  if (!ok) {
    *problem = "cannot write " + path + ": " + errno_text(errno);
    close(fd);
    return false;
  }
  // Exactly the mode asked for, whatever the umask.
  if (fchmod(fd, mode) != 0) {
    *problem = "cannot chmod " + path + ": " + errno_text(errno);
    close(fd);
    return false;
  }
  close(fd);
  return true;
}

bool make_dirs(const std::string &path, std::string *problem) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      *problem = "cannot create directory " + part + ": " + errno_text(errno);
      return false;
    }
  }
  return true;
}

bool read_file(const std::string &path, std::string *content) {
  content->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    content->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  return 0;
}

void remove_tree(const std::string &path) {
  nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

int give_to_nobody(const char *path, const struct stat *, int, struct FTW *) {
  return lchown(path, kNobodyUid, kNobodyGid) == 0 ? 0 : -1;
}

// The runner's own standard streams must exist, so that the pipes it opens
// never land on descriptors 0 to 2.
void keep_standard_descriptors() {
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", O_RDWR);
}

// ---------------------------------------------------------------- running

struct Spawn {
  std::string exe;                // program to execute
  std::vector<std::string> argv;  // its argument vector, argv[0] included
  std::vector<std::string> env;   // its whole environment
  std::string cwd;
  bool drop_privileges = false;  // become uid/gid 65534 before exec
  bool merged = false;           // standard error into standard output's pipe
  bool namespaced = false;       // the program reports readiness on fd 3
  Stdout stdout_to = Stdout::Pipe;
  bool sigpipe_ignored = false;
  int timeout_seconds = kNativeTimeoutSeconds;
  std::string stdin_path = "/dev/null";  // what standard input reads
};

struct Outcome {
  std::string out, err;
  int status = -1;  // exit status, when the program exited
  int signal = 0;   // signal that ended it, if any
  bool timed_out = false;
  std::string failure;  // the run itself could not be made
};

double now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Child side: only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const Spawn &s, char *const *argv, char *const *envp, int out_w,
                             int err_w, int report_w) {
  auto fail = [&](const char *what) {
    int err = errno;
    char msg[128];
    size_t len = 0;
    for (const char *p = what; *p && len < 100; ++p) msg[len++] = *p;
    msg[len++] = ':';
    // errno in decimal
    char digits[12];
    int nd = 0;
    do {
      digits[nd++] = static_cast<char>('0' + err % 10);
      err /= 10;
    } while (err && nd < 11);
    while (nd) msg[len++] = digits[--nd];
    ssize_t ignored = write(report_w, msg, len);
    (void)ignored;
    _exit(127);
  };
  setpgid(0, 0);
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  signal(SIGPIPE, s.sigpipe_ignored ? SIG_IGN : SIG_DFL);
  if (s.stdin_path == kMissing) {
    close(0);
  } else {
    int in_fd = open(s.stdin_path.c_str(), O_RDONLY);
    if (in_fd < 0 || dup2(in_fd, 0) < 0) fail("open standard input");
  }
  if (dup2(s.merged ? out_w : err_w, 2) < 0) fail("dup2");
  switch (s.stdout_to) {
    case Stdout::Pipe:
      if (dup2(out_w, 1) < 0) fail("dup2");
      break;
    case Stdout::Full: {
      int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) fail("open /dev/full");
      break;
    }
    case Stdout::Closed:
      close(1);
      break;
    case Stdout::Gone: {
      // A pipe nobody reads any more: its reading end is closed here.
      int gone[2];
      if (pipe(gone) != 0 || close(gone[0]) != 0 || dup2(gone[1], 1) < 0) fail("pipe");
      break;
    }
  }
  if (s.namespaced) {
    // The set-up script reports on fd 3 that the namespace is ready.
    if (report_w == 3) {
      fcntl(3, F_SETFD, 0);
    } else if (dup2(report_w, 3) < 0) {
      fail("dup2");
    } else {
      report_w = 3;
    }
  }
  if (chdir(s.cwd.c_str()) != 0) fail("chdir");
  if (s.drop_privileges) {
    if (setgroups(0, nullptr) != 0) fail("setgroups");
    if (setgid(kNobodyGid) != 0) fail("setgid");
    if (setuid(kNobodyUid) != 0) fail("setuid");
  }
  execve(s.exe.c_str(), argv, envp);
  fail("execve");
  _exit(127);
}

Outcome spawn(const Spawn &s) {
  Outcome o;
  std::vector<char *> argv, envp;
  for (const std::string &a : s.argv) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : s.env) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);

  keep_standard_descriptors();
  int out[2], err[2], report[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    o.failure = "pipe: " + errno_text(errno);
    return o;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    o.failure = "pipe: " + errno_text(errno);
    close(out[0]), close(out[1]);
    return o;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    o.failure = "pipe: " + errno_text(errno);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    return o;
  }
  pid_t pid = fork();
  if (pid == 0) exec_child(s, argv.data(), envp.data(), out[1], err[1], report[1]);
  close(out[1]);
  close(err[1]);
  close(report[1]);
  if (pid < 0) {
    o.failure = "fork: " + errno_text(errno);
    close(out[0]), close(err[0]), close(report[0]);
    return o;
  }

  std::string report_text;
  const double deadline = now_seconds() + s.timeout_seconds;
  struct Stream {
    int fd;
    std::string *sink;
  } streams[3] = {{out[0], &o.out}, {err[0], &o.err}, {report[0], &report_text}};
  int open_streams = 3;
  while (open_streams > 0) {
    pollfd fds[3];
    int idx[3], nfds = 0;
    for (int k = 0; k < 3; ++k) {
      if (streams[k].fd < 0) continue;
      fds[nfds] = {streams[k].fd, POLLIN, 0};
      idx[nfds++] = k;
    }
    double left = deadline - now_seconds();
    if (left <= 0) {
      o.timed_out = true;
      break;
    }
    int ready = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      o.failure = "poll: " + errno_text(errno);
      break;
    }
    for (int k = 0; k < nfds; ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Stream &st = streams[idx[k]];
      char buf[8192];
      ssize_t n = read(st.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(st.fd);
        st.fd = -1;
        --open_streams;
      } else {
        st.sink->append(buf, static_cast<size_t>(n));
      }
    }
  }
  if (o.timed_out || !o.failure.empty()) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  }
  for (Stream &st : streams)
    if (st.fd >= 0) close(st.fd);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (o.timed_out) return o;
  if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) o.signal = WTERMSIG(wstatus);

  // What the child reported on its report pipe: "<step>:<errno>" when it
  // could not start the program; "R" from a namespace set-up script that
  // got the namespace ready.
  if (s.namespaced && report_text == "R") return o;
  if (s.namespaced && report_text.empty()) {
    o.failure = "the mount namespace could not be set up (status " + std::to_string(o.status) +
                "): " + o.err;
    return o;
  }
  if (!report_text.empty()) {
    size_t colon = report_text.rfind(':');
    int e = colon == std::string::npos ? 0 : atoi(report_text.c_str() + colon + 1);
    o.failure =
        "cannot start " + s.exe + ": " + report_text.substr(0, colon) + ": " + errno_text(e);
  }
  return o;
}

// ---------------------------------------------------------------- namespaces

// Whether this machine lets us make a private mount namespace; found out
// once per process.
bool namespaces_available(std::string *why) {
  static int available = -1;
  static std::string reason;
  if (available < 0) {
    std::string unshare = find_program("unshare");
    std::string bash = find_program("bash");
    if (unshare.empty() || bash.empty()) {
      available = 0;
      reason = "unshare or bash is not in PATH";
    } else {
      Spawn probe;
      probe.exe = unshare;
      probe.argv = {"unshare", running_as_root() ? "-m" : "-rm", "--propagation", "private",
                    "true"};
      probe.env = {std::string("PATH=") + host_path()};
      probe.cwd = "/";
      Outcome o = spawn(probe);
      available = o.failure.empty() && !o.timed_out && o.status == 0;
      if (!available)
        reason = std::string(running_as_root() ? "`unshare -m true`" : "`unshare -rm true`") +
                 " failed" + (o.err.empty() ? "" : ": " + o.err) + o.failure;
    }
  }
  *why = reason;
  return available == 1;
}

// Run by bash inside the new mount namespace, as its root:
//   $1 fixture directory, $2 cpuinfo: real|file|missing, $3 net/dev: real|dir,
//   $4 who runs the tool: as-is | nobody (uid/gid 65534) | nocaps (the
//   namespace's root without capabilities, i.e. with the caller's rights),
//   $5 bash, $6 kExecAs, then the program, its argv[0] and its arguments.
// /proc/net is a link into /proc/self, so the fixture directory holding
// `dev` (empty for a missing file) goes over /proc/<pid>/net: exec keeps the
// pid, so the tool sees it as /proc/net. A missing /proc/cpuinfo needs /proc
// itself replaced: a tmpfs holding links to everything of the real /proc but
// cpuinfo.
constexpr const char kNamespaceScript[] = R"sh(set -e
F=$1 CPU=$2 NET=$3 WHO=$4 BASH=$5 EXEC=$6
shift 6
if [ "$NET" = dir ]; then mount --bind "$F/net" "/proc/$$/net"; fi
case $CPU in
file) mount --bind "$F/cpuinfo" /proc/cpuinfo ;;
missing)
  mount --rbind /proc "$F/real"
  mount -t tmpfs -o mode=0755 quorvel-proc /proc
  ln -s "$F"/real/* /proc/
  rm /proc/cpuinfo ;;
esac
printf R >&3
exec 3>&-
case $WHO in
nobody) exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$BASH" -c "$EXEC" "$@" ;;
nocaps) exec setpriv --bounding-set=-all --inh-caps=-all -- "$BASH" -c "$EXEC" "$@" ;;
esac
exec "$BASH" -c "$EXEC" "$@"
)sh";

// Run by bash as `bash -c kExecAs PROGRAM ARGV0 ARGS...`: starts the program
// with that argv[0] and the environment given, which bash would otherwise
// extend with PWD and SHLVL (set again on exec unless it is an array, which
// is never exported).
constexpr const char kExecAs[] =
    R"sh(unset PWD OLDPWD SHLVL; declare -a SHLVL; exec -a "$1" "$0" "${@:2}")sh";

enum class Who { AsIs, Nobody, NoCaps };

// ---------------------------------------------------------------- one pass

struct Pass {
  std::string root;  // everything of this pass; removed on success
  std::string dir;   // the case directory, {dir}
  std::string fixtures;
  std::vector<std::string> problems;  // differences and failures, in order
  bool timed_out = false;
  bool ran = false;  // the tool ran the case's words (not only its set-up)
  std::string out;   // the tool's standard output then
  int status = -1;
};

enum class Mode {
  Plain,    // the case as it stands
  Posix,    // the same with POSIXLY_CORRECT=1
  Json,     // "-j" before the case's words
  Metrics,  // "--prometheus" before the case's words
  Batch,    // the case's words as the one line of a batch file
};

const char *mode_label(Mode mode) {
  switch (mode) {
    case Mode::Plain:
      break;
    case Mode::Posix:
      return "POSIXLY_CORRECT=1 ";
    case Mode::Json:
      return "JSON pass (-j first): ";
    case Mode::Metrics:
      return "metrics pass (--prometheus first): ";
    case Mode::Batch:
      return "batch pass (-b FILE, the words as its one line): ";
  }
  return "";
}

// ---------------------------------------------------------------- the modes

// The tool's own options, which stand before the subcommand word.
bool own_option(std::string_view word) {
  for (std::string_view o :
       {"-j", "--json", "-b", "--batch", "-f", "--force", "-p", "--prometheus", "-o", "--output"})
    if (word == o) return true;
  return false;
}

// Whether the words already ask for JSON mode (`a`, `b`: -j and --json) or
// the metrics mode (-p and --prometheus).
bool mode_words(const std::vector<std::string> &words, std::string_view a = "-j",
                std::string_view b = "--json") {
  for (size_t i = 0; i < words.size() && own_option(words[i]); ++i) {
    if (words[i] == a || words[i] == b) return true;
    if (words[i] == "-b" || words[i] == "--batch" || words[i] == "-o" || words[i] == "--output")
      ++i;  // its file
  }
  return false;
}
bool json_words(const std::vector<std::string> &words) { return mode_words(words); }
bool metrics_words(const std::vector<std::string> &words) {
  return mode_words(words, "-p", "--prometheus");
}

// A batch line holds what a command line holds, but for these.
bool batch_line_fits(const std::vector<std::string> &words) {
  if (words.empty() || words[0].starts_with('#') || own_option(words[0])) return false;
  for (const std::string &w : words)
    if (w.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) return false;
  return true;
}

// The words as a batch line that splits back into exactly them: a word of
// plain characters as it is, any other in single quotes, a quote inside it
// as '\''. The longest line the tool reads is 4096 bytes.
constexpr size_t kBatchLineMax = 4096;
std::string batch_line(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &w : words) {
    if (!line.empty()) line += ' ';
    line += plain_word(w) ? w : "'" + replace_all(w, "'", "'\\''") + "'";
  }
  return line;
}

// Checks that `text` is one JSON document (RFC 8259) and nothing else: an
// array, then one line break. Beyond the grammar it rejects what a schema
// cannot see: bytes that are not UTF-8, lone surrogates in \u escapes, and a
// key that stands twice in one object. Returns what is wrong, "" if nothing.
class JsonCheck {
 public:
  explicit JsonCheck(std::string_view text) : t_(text) {}

  std::string problem() {
    if (t_.empty() || t_[0] != '[') return "the output does not begin with '['";
    if (!value(0)) return err_;
    if (pos_ + 1 != t_.size() || t_[pos_] != '\n')
      return "after the array, expected one line break and nothing else, at byte " +
             std::to_string(pos_);
    return "";
  }

 private:
  bool fail(const std::string &what) {
    err_ = what + " at byte " + std::to_string(pos_);
    return false;
  }
  bool more() const { return pos_ < t_.size(); }
  char peek() const { return more() ? t_[pos_] : '\0'; }
  void blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
  }
  bool eat(char ch) {
    blanks();
    if (peek() != ch || !more()) return false;
    ++pos_;
    return true;
  }
  static bool digit(char ch) { return ch >= '0' && ch <= '9'; }

  bool value(int depth) {
    if (depth > 64) return fail("nested deeper than 64 levels");
    blanks();
    if (!more()) return fail("the document ends early");
    char ch = peek();
    if (ch == '{' || ch == '[') return container(depth, ch);
    if (ch == '"') {
      std::string ignored;
      return string(&ignored);
    }
    if (ch == '-' || digit(ch)) return number();
    for (std::string_view word : {"true", "false", "null"})
      if (t_.substr(pos_).starts_with(word)) {
        pos_ += word.size();
        return true;
      }
    return fail(std::string("unexpected ") + quote(std::string(1, ch)));
  }

  bool container(int depth, char open) {
    const char close = open == '{' ? '}' : ']';
    ++pos_;
    std::vector<std::string> keys;
    if (eat(close)) return true;
    do {
      if (open == '{') {
        blanks();
        std::string key;
        if (peek() != '"' || !more()) return fail("expected a key");
        if (!string(&key)) return false;
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
          return fail("key " + quote(key) + " appears twice in one object");
        keys.push_back(key);
        if (!eat(':')) return fail("expected ':'");
      }
      if (!value(depth + 1)) return false;
    } while (eat(','));
    return eat(close) || fail(std::string("expected ',' or '") + close + "'");
  }

  bool hex4(unsigned *code) {
    *code = 0;
    for (int i = 0; i < 4; ++i, ++pos_) {
      char ch = peek();
      int v = digit(ch)                                  ? ch - '0'
              : (ch | 0x20) >= 'a' && (ch | 0x20) <= 'f' ? (ch | 0x20) - 'a' + 10
                                                         : -1;
      if (!more() || v < 0) return fail("a \\u escape needs four hexadecimal digits");
      *code = *code * 16 + static_cast<unsigned>(v);
    }
    return true;
  }

  // The text of a string, escapes as written (enough to tell keys apart).
  bool string(std::string *text) {
    ++pos_;
    while (true) {
      if (!more()) return fail("a string is not closed");
      auto ch = static_cast<unsigned char>(peek());
      if (ch == '"') {
        ++pos_;
        return true;
      }
      if (ch < 0x20) return fail("an unescaped control character in a string");
      if (ch == '\\') {
        ++pos_;
        char e = peek();
        if (more() && e && std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
          *text += {'\\', e};
          ++pos_;
          continue;
        }
        if (e != 'u' || !more()) return fail("an unknown escape in a string");
        ++pos_;
        unsigned code;
        if (!hex4(&code)) return false;
        if (code >= 0xdc00 && code <= 0xdfff) return fail("a lone low surrogate");
        if (code >= 0xd800 && code <= 0xdbff) {
          unsigned low;
          if (!t_.substr(pos_).starts_with("\\u")) return fail("a high surrogate alone");
          pos_ += 2;
          if (!hex4(&low)) return false;
          if (low < 0xdc00 || low > 0xdfff) return fail("a high surrogate alone");
        }
        *text += "\\u" + std::to_string(code);
        continue;
      }
      // UTF-8: the number of continuation bytes and the range of the first.
      size_t start = pos_;
      int follow = ch < 0x80                  ? 0
                   : ch >= 0xc2 && ch <= 0xdf ? 1
                   : ch >= 0xe0 && ch <= 0xef ? 2
                   : ch >= 0xf0 && ch <= 0xf4 ? 3
                                              : -1;
      if (follow < 0) return fail("a byte that is not UTF-8");
      unsigned char lo = 0x80, hi = 0xbf;  // the second byte's range
      if (ch == 0xe0) lo = 0xa0;
      if (ch == 0xed) hi = 0x9f;  // no surrogates
      if (ch == 0xf0) lo = 0x90;
      if (ch == 0xf4) hi = 0x8f;
      ++pos_;
      for (int i = 0; i < follow; ++i, ++pos_) {
        auto b = static_cast<unsigned char>(peek());
        if (!more() || b < (i == 0 ? lo : 0x80) || b > (i == 0 ? hi : 0xbf))
          return fail("a byte that is not UTF-8");
      }
      text->append(t_.substr(start, pos_ - start));
    }
  }

  bool number() {
    if (peek() == '-') ++pos_;
    if (peek() == '0' && more()) {
      ++pos_;
    } else if (more() && digit(peek())) {
      while (more() && digit(peek())) ++pos_;
    } else {
      return fail("a number without digits");
    }
    if (peek() == '.' && more()) {
      ++pos_;
      if (!more() || !digit(peek())) return fail("a fraction without digits");
      while (more() && digit(peek())) ++pos_;
    }
    if (more() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!more() || !digit(peek())) return fail("an exponent without digits");
      while (more() && digit(peek())) ++pos_;
    }
    return true;
  }

  std::string_view t_;
  size_t pos_ = 0;
  std::string err_;
};

std::string json_problem(const std::string &out) {
  std::string problem = JsonCheck(out).problem();
  if (problem.empty()) return "";
  return "standard output is not one JSON document: " + problem + "; it is:\n" +
         diff_lines({}, split_lines(out));
}

struct Prepared {
  std::vector<std::string> args;
  std::string out, err;
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> setup;
  std::vector<std::string> env;
};

std::string temp_base() {
  const char *tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

std::vector<std::string> substitute(const std::vector<std::string> &words, const std::string &dir) {
  std::vector<std::string> out;
  for (const std::string &w : words) out.push_back(replace_all(w, "{dir}", dir));
  return out;
}

// The command line that starts the tool, with argv[0] "quorvel".
Spawn tool_command(const std::vector<std::string> &args) {
  Spawn s;
  if (emulated()) {
    static const std::string emulator = find_program(kEmulator[0]);
    s.exe = emulator;
    for (const char *const *w = kEmulator; *w; ++w) s.argv.push_back(*w);
    s.argv.insert(s.argv.end(), {"-0", "quorvel", kToolPath});
    s.timeout_seconds = kEmulatedTimeoutSeconds;
  } else {
    s.exe = kToolPath;
    s.argv = {"quorvel"};
  }
  s.argv.insert(s.argv.end(), args.begin(), args.end());
  return s;
}

// The tool's command line for root without capabilities, to which file
// permissions apply as to anyone else (bash's exec sets argv[0]).
Spawn without_capabilities(const Spawn &tool) {
  static const std::string bash = find_program("bash");
  static const std::string setpriv = find_program("setpriv");
  Spawn s = tool;
  s.exe = setpriv;
  s.argv = {"setpriv", "--bounding-set=-all", "--inh-caps=-all", "--", bash, "-c", kExecAs,
            tool.exe};
  s.argv.insert(s.argv.end(), tool.argv.begin(), tool.argv.end());
  return s;
}

// Whether uid 65534 (Who::Nobody) or root without capabilities (Who::NoCaps)
// can run the tool: neither can where the build tree lies below a directory
// closed to them (for uid 65534, a clone in /root). Found out once per
// process. The probe asks for the version line: only the tool itself prints
// exactly that, whereas an emulator that cannot load the program exits with
// a status of its own.
bool can_run_tool(Who who) {
  static int can[3] = {-1, -1, -1};
  int &known = can[static_cast<int>(who)];
  if (known < 0) {
    Spawn probe = tool_command({"--version"});
    probe.env = {std::string("PATH=") + host_path()};
    probe.cwd = "/";
    probe.drop_privileges = who == Who::Nobody;
    if (who == Who::NoCaps) probe = without_capabilities(probe);
    Outcome o = probe.exe.empty() ? Outcome{} : spawn(probe);
    known = !probe.exe.empty() && o.failure.empty() && !o.timed_out && o.signal == 0 &&
            o.status == 0 && o.out == kVersionLine;
    if (!known) {
      std::string why = !o.failure.empty() ? o.failure
                        : o.timed_out      ? "timed out"
                        : o.signal != 0    ? "ended by signal " + std::to_string(o.signal)
                                           : "exit status " + std::to_string(o.status);
      std::string err = o.err.substr(0, o.err.find('\n'));
      printf("%s cannot run %s (`--version`: %s%s%s): %s\n",
             who == Who::Nobody ? "uid 65534" : "root without capabilities", kToolPath, why.c_str(),
             err.empty() ? "" : ", ", err.c_str(),
             who == Who::Nobody ? "unprivileged cases run as root without capabilities"
                                : "unprivileged cases are skipped");
    }
  }
  return known == 1;
}

class CaseRun {
 public:
  CaseRun(const Case &c, Mode mode) : c_(c), mode_(mode) {}

  // Runs the pass; the result is in pass().
  void run() {
    if (!make_layout()) return;
    p_.dir = p_.root + "/case";
    Prepared e = prepare();
    if (!write_fixtures() || !write_mode_files()) return;
    if (drop() && nftw(p_.root.c_str(), give_to_nobody, 16, FTW_PHYS) != 0) {
      p_.problems.push_back("cannot hand " + p_.root + " to uid 65534: " + errno_text(errno));
      return;
    }
    for (const std::vector<std::string> &words : e.setup) {
      Outcome o = run_tool(words, e.env);
      if (!o.failure.empty() || o.timed_out) {
        p_.problems.push_back("setup run `quorvel " + shell_words(words) +
                              "`: " + (o.timed_out ? timeout_text(o) : o.failure));
        return;
      }
    }
    std::string journal = p_.dir + "/journal";
    if (truncate(journal.c_str(), 0) != 0 && errno != ENOENT) {
      p_.problems.push_back("cannot empty " + journal + ": " + errno_text(errno));
      return;
    }
    std::vector<std::string> args = e.args;
    if (mode_ == Mode::Json) args.insert(args.begin(), "-j");
    if (mode_ == Mode::Metrics) args.insert(args.begin(), "--prometheus");
    if (mode_ == Mode::Batch) args = {"-b", batch_};
    Outcome o = run_tool(args, e.env, input_);
    if (!o.failure.empty()) {
      p_.problems.push_back(o.failure);
      return;
    }
    if (o.timed_out) {
      p_.problems.push_back(timeout_text(o));
      return;
    }
    p_.ran = true;
    p_.out = o.out;
    p_.status = o.status;
    compare(e, o);
  }

  Pass &pass() { return p_; }
  Mode mode() const { return mode_; }

 private:
  // Who runs the tool. An unprivileged case run by root runs as uid/gid
  // 65534, or, where that user cannot reach the tool, as root without
  // capabilities, to which file permissions apply just the same (run_case
  // skips the case where neither can run the tool). In a user namespace
  // (runner not root) the tool runs without the namespace's capabilities,
  // i.e. with the caller's rights.
  Who who() const {
    if (!running_as_root()) return needs_namespace() ? Who::NoCaps : Who::AsIs;
    if (!c_.unprivileged) return Who::AsIs;
    return can_run_tool(Who::Nobody) ? Who::Nobody : Who::NoCaps;
  }
  bool drop() const { return who() == Who::Nobody; }
  bool needs_namespace() const { return c_.cpuinfo.has_value() || c_.netdev.has_value(); }

  std::string timeout_text(const Outcome &o) {
    p_.timed_out = true;
    return "did not finish within " +
           std::to_string(emulated() ? kEmulatedTimeoutSeconds : kNativeTimeoutSeconds) +
           " s and was killed; standard output so far:\n" + diff_lines({}, split_lines(o.out));
  }

  bool make_layout() {
    std::string templ = temp_base() + "/quorvel-golden-XXXXXX";
    if (!mkdtemp(templ.data())) {
      p_.problems.push_back("mkdtemp " + templ + ": " + errno_text(errno));
      return false;
    }
    p_.root = templ;
    // Reachable by uid 65534 for unprivileged cases.
    chmod(p_.root.c_str(), 0755);
    return true;
  }

  Prepared prepare() {
    Prepared e;
    const std::string &d = p_.dir;
    e.args = substitute(c_.args, d);
    e.out = replace_all(c_.out, "{dir}", d);
    e.err = replace_all(c_.err, "{dir}", d);
    e.calls = substitute(c_.calls, d);
    for (const auto &words : c_.setup) e.setup.push_back(substitute(words, d));

    std::vector<std::pair<std::string, std::string>> env = {
        {"PATH", host_path()},
        {"QUORVEL_SIM_STATE", d + "/state"},
        {"QUORVEL_SIM_JOURNAL", d + "/journal"},
    };
    auto set = [&env](const std::string &key, const std::string &value) {
      for (auto &kv : env)
        if (kv.first == key) {
          kv.second = value;
          return;
        }
      env.emplace_back(key, value);
    };
    for (const auto &[key, value] : c_.env) set(key, replace_all(value, "{dir}", d));
    set("LC_ALL", "C");
    if (mode_ == Mode::Posix) set("POSIXLY_CORRECT", "1");
    // A sanitizer build's settings reach the tool too; they change nothing else.
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char *v = getenv(name)) set(name, v);
    for (const auto &[key, value] : env) e.env.push_back(key + "=" + value);
    return e;
  }

  bool write_fixtures() {
    std::string problem;
    if (mkdir(p_.dir.c_str(), 0755) != 0 || chmod(p_.dir.c_str(), 0755) != 0) {
      p_.problems.push_back("cannot create " + p_.dir + ": " + errno_text(errno));
      return false;
    }
    for (const File &f : c_.files) {
      std::string name = replace_all(f.name, "{dir}", p_.dir);
      std::string path = name.starts_with('/') ? name : p_.dir + "/" + name;
      size_t slash = path.rfind('/');
      if (!f.link.empty()) {
        if (!make_dirs(path.substr(0, slash), &problem)) {
          p_.problems.push_back(problem);
          return false;
        }
        if (symlink(replace_all(f.link, "{dir}", p_.dir).c_str(), path.c_str()) != 0) {
          p_.problems.push_back("cannot link " + path + ": " + errno_text(errno));
          return false;
        }
        continue;
      }
      if (!make_dirs(path.substr(0, slash), &problem) ||
          !write_file(path, replace_all(f.content, "{dir}", p_.dir), f.mode, &problem, f.repeat,
                      f.byte, replace_all(f.tail, "{dir}", p_.dir))) {
        p_.problems.push_back(problem);
        return false;
      }
    }
    for (const File &f : c_.files) {
      if (f.dir_mode == 0) continue;
      std::string name = replace_all(f.name, "{dir}", p_.dir);
      std::string path = name.starts_with('/') ? name : p_.dir + "/" + name;
      std::string dir = path.substr(0, path.rfind('/'));
      if (chmod(dir.c_str(), f.dir_mode) != 0) {
        p_.problems.push_back("cannot chmod " + dir + ": " + errno_text(errno));
        return false;
      }
    }
    if (!needs_namespace()) return true;
    p_.fixtures = p_.root + "/proc";
    bool ok = make_dirs(p_.fixtures, &problem);
    if (ok && c_.cpuinfo && *c_.cpuinfo != kMissing)
      ok = write_file(p_.fixtures + "/cpuinfo", replace_all(*c_.cpuinfo, "{dir}", p_.dir), 0444,
                      &problem);
    if (ok && c_.cpuinfo && *c_.cpuinfo == kMissing)
      ok = make_dirs(p_.fixtures + "/real", &problem);
    if (ok && c_.netdev) {
      ok = make_dirs(p_.fixtures + "/net", &problem);
      if (ok && *c_.netdev != kMissing)
        ok = write_file(p_.fixtures + "/net/dev", replace_all(*c_.netdev, "{dir}", p_.dir), 0444,
                        &problem);
    }
    if (!ok) p_.problems.push_back(problem);
    return ok;
  }

  // Beside the case's fixtures: its standard input and the batch file.
  bool write_mode_files() {
    std::string problem;
    if (c_.input == kMissing) {
      input_ = kMissing;
    } else if (c_.input) {
      input_ = p_.root + "/stdin";
      if (!write_file(input_, replace_all(*c_.input, "{dir}", p_.dir), 0644, &problem)) {
        p_.problems.push_back(problem);
        return false;
      }
    }
    if (mode_ != Mode::Batch) return true;
    batch_ = p_.root + "/batch";
    if (!write_file(batch_, batch_line(substitute(c_.args, p_.dir)) + "\n", 0644, &problem)) {
      p_.problems.push_back(problem);
      return false;
    }
    return true;
  }

  Outcome run_tool(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const std::string &input = "") {
    Spawn tool = tool_command(args);
    if (!input.empty()) tool.stdin_path = input;
    tool.env = env;
    tool.cwd = p_.dir;
    tool.merged = c_.merged;
    tool.stdout_to = c_.stdout_to;
    tool.sigpipe_ignored = c_.sigpipe_ignored;
    if (tool.exe.empty()) {
      Outcome o;
      o.failure = std::string("emulator ") + kEmulator[0] + " not found in PATH";
      return o;
    }
    static const std::string unshare = find_program("unshare");
    static const std::string bash = find_program("bash");
    if (!needs_namespace()) {
      if (who() != Who::NoCaps) {
        tool.drop_privileges = drop();
        return spawn(tool);
      }
      return spawn(without_capabilities(tool));
    }
    Spawn ns;
    ns.exe = unshare;
    ns.argv = {"unshare",
               running_as_root() ? "-m" : "-rm",
               "--propagation",
               "private",
               bash,
               "-c",
               kNamespaceScript,
               "quorvel-golden",
               p_.fixtures,
               !c_.cpuinfo               ? "real"
               : *c_.cpuinfo == kMissing ? "missing"
                                         : "file",
               c_.netdev ? "dir" : "real",
               who() == Who::Nobody   ? "nobody"
               : who() == Who::NoCaps ? "nocaps"
                                      : "as-is",
               bash,
               kExecAs,
               tool.exe};
    ns.argv.insert(ns.argv.end(), tool.argv.begin(), tool.argv.end());
    ns.env = env;
    ns.cwd = p_.dir;
    ns.stdin_path = tool.stdin_path;
    ns.namespaced = true;
    ns.merged = tool.merged;
    ns.stdout_to = tool.stdout_to;
    ns.sigpipe_ignored = tool.sigpipe_ignored;
    ns.timeout_seconds = tool.timeout_seconds;
    return spawn(ns);
  }

  void compare(const Prepared &e, const Outcome &o) {
    // The failure line of a batch line whose status is `status`.
    auto failed_line = [&](int status) {
      return "quorvel: " + batch_ + ":1: failed, status " + std::to_string(status) + "\n";
    };
    // A batch may add its failure line to the stream that carries standard
    // error: last, or where output is lost, before the write error's line.
    // Whether it did decides the status it may end with.
    std::string out = e.out, err = e.err;
    std::string &want = c_.merged ? out : err;
    const std::string &stream = c_.merged ? o.out : o.err;
    const std::string line = failed_line(o.status);
    bool reported = false;
    if (mode_ == Mode::Batch && c_.signal == 0 && o.signal == 0) {
      if (stream == want + line) {
        reported = true;
        want += line;
      } else if (c_.stdout_to != Stdout::Pipe && stream == line + want) {
        reported = true;
        want = line + want;
      }
    }
    if (mode_ == Mode::Json) {
      std::string problem = json_problem(o.out);
      if (!problem.empty()) p_.problems.push_back(problem);
    } else if (mode_ != Mode::Metrics && unstamped(o.out) != out) {
      p_.problems.push_back("standard output differs (- expected, + actual):\n" +
                            diff_lines(split_lines(out), split_lines(unstamped(o.out))));
    }
    if (o.err != err)
      p_.problems.push_back("standard error differs (- expected, + actual):\n" +
                            diff_lines(split_lines(err), split_lines(o.err)));
    if (c_.signal != 0 && o.signal != c_.signal)
      p_.problems.push_back(o.signal != 0 ? "ended by signal " + std::to_string(o.signal) +
                                                ", expected signal " + std::to_string(c_.signal)
                                          : "exit status " + std::to_string(o.status) +
                                                ", expected signal " + std::to_string(c_.signal));
    else if (c_.signal != 0)
      ;  // ended as expected
    else if (o.signal != 0)
      p_.problems.push_back("ended by signal " + std::to_string(o.signal) + " (" +
                            strsignal(o.signal) + "), expected exit status " +
                            std::to_string(c_.status));
    else
      compare_status(o.status, reported, failed_line(c_.status));
    std::string journal;
    read_file(p_.dir + "/journal", &journal);
    std::vector<std::string> calls;
    for (std::string &line : split_lines(journal)) {
      if (!line.empty() && line.back() == '\n') line.pop_back();
      calls.push_back(std::move(line));
    }
    if (calls != e.calls)
      p_.problems.push_back("platform calls differ (- expected, + actual):\n" +
                            diff_lines(e.calls, calls));
  }

  // The plain and POSIXLY_CORRECT runs end with the case's status. The JSON
  // and batch modes end a usage or parameter error with 2 instead, whatever
  // the plain status (0 for most, -1 for some); which rows those are, only
  // the tables of those modes say, so here 2 is let through. A batch line
  // that fails (a non-zero status) is reported with the status it ends with.
  void compare_status(int status, bool reported, const std::string &report) {
    const std::string plain = std::to_string(c_.status);
    std::string expected = plain;
    bool fits = status == c_.status;
    if (mode_ == Mode::Json || mode_ == Mode::Metrics) {
      fits = fits || status == 2;
      expected = plain + " or 2 (a usage error)";
    }
    if (mode_ == Mode::Batch) {
      fits = fits || (reported && status == 2);
      expected =
          reported ? plain + " or 2 (a usage error), the status the failure line names" : plain;
    }
    if (!fits)
      p_.problems.push_back("exit status " + std::to_string(status) + ", expected " + expected);
    // Lost output stops the batch with its own message, which may stand
    // instead of the failure line.
    if (mode_ == Mode::Batch && c_.status != 0 && !reported && c_.stdout_to == Stdout::Pipe)
      p_.problems.push_back("the failing line is not reported: expected a last line " +
                            quote(report) + " on standard error");
  }

  const Case &c_;
  Mode mode_;
  Pass p_;
  std::string input_;  // the file that is standard input ("": /dev/null)
  std::string batch_;  // the batch file of the batch pass
};

std::string describe(const Case &c) {
  std::string text = "quorvel";
  if (!c.args.empty()) text += " " + shell_words(c.args);
  std::vector<std::string> env;
  for (const auto &[key, value] : c.env) env.push_back(key + "=" + value);
  if (!env.empty()) text = shell_words(env) + " " + text;
  if (c.cpuinfo)
    text += *c.cpuinfo == kMissing ? "  [no /proc/cpuinfo]" : "  [/proc/cpuinfo fixture]";
  if (c.netdev)
    text += *c.netdev == kMissing ? "  [no /proc/net/dev]" : "  [/proc/net/dev fixture]";
  if (c.unprivileged) text += "  [unprivileged]";
  if (c.input) text += "  [standard input fixture]";
  if (c.merged) text += "  [2>&1]";
  if (c.libc != Libc::Any) text += std::string("  [") + libc_name(c.libc) + "]";
  return text;
}

std::string join(const std::vector<std::string> &problems) {
  std::string text;
  for (const std::string &p : problems) text += p + (p.empty() || p.back() != '\n' ? "\n" : "");
  return text;
}

// Writes a JSON pass's document to kJsonOutDir as <Suite>.<case>.json, or
// a metrics pass's output to kMetricsOutDir as <Suite>.<case>.prom.
void keep_output(const std::string &out, const char *dir = kJsonOutDir,
                 const char *extension = ".json") {
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  std::string suite = test->test_suite_name(), name = test->name();
  suite = suite.substr(0, suite.find('/'));
  name = name.substr(name.find('/') + 1);
  std::string problem;
  if (!make_dirs(dir, &problem) ||
      !write_file(std::string(dir) + "/" + suite + "." + name + extension, out, 0644, &problem))
    ADD_FAILURE() << "cannot keep the output for the schema and promtool tests: " << problem;
}

}  // namespace

void run_case(const Case &c) {
  if (c.libc != Libc::Any && c.libc != kToolLibc)
    GTEST_SKIP() << "shows the behaviour of " << libc_name(c.libc)
                 << "; the tool under test is built against " << libc_name(kToolLibc);
  if (c.cpuinfo || c.netdev) {
    std::string why;
    if (!namespaces_available(&why))
      GTEST_SKIP() << "/proc fixtures need a private mount namespace: " << why;
  }
  if (c.unprivileged && running_as_root() && !can_run_tool(Who::Nobody) &&
      !can_run_tool(Who::NoCaps))
    GTEST_SKIP() << "neither uid 65534 nor root without capabilities can run " << kToolPath
                 << " (its build tree lies below a directory closed to them)";
  const std::string what = describe(c);

  CaseRun plain(c, Mode::Plain);
  plain.run();
  Pass &first = plain.pass();
  if (!first.problems.empty()) ADD_FAILURE() << what << "\n" << join(first.problems);

  // A case that already runs in JSON mode is its own JSON pass; where the
  // JSON document is lost or mixed with standard error there is none.
  const bool json_readable = !c.merged && c.stdout_to == Stdout::Pipe;
  const bool json_already = json_words(c.args) && json_readable;
  const bool metrics_already = metrics_words(c.args) && !json_words(c.args) && json_readable;
  const bool json = !json_words(c.args) && !metrics_words(c.args) && json_readable;
  // The case directory's path that "{dir}" stands for is about as long as
  // this one.
  const std::string some_dir = temp_base() + "/quorvel-golden-XXXXXX/case";
  const bool batch = batch_line_fits(c.args) &&
                     batch_line(substitute(c.args, some_dir)).size() + 1 <= kBatchLineMax;
  // A run that hangs would hang again: one wait is enough.
  std::vector<CaseRun> again;
  again.reserve(4);
  if (!first.timed_out) {
    again.emplace_back(c, Mode::Posix);
    if (json) again.emplace_back(c, Mode::Json);
    if (json) again.emplace_back(c, Mode::Metrics);
    if (batch) again.emplace_back(c, Mode::Batch);
  }
  for (CaseRun &run : again) {
    run.run();
    const std::string label = mode_label(run.mode());
    if (first.problems.empty()) {
      if (!run.pass().problems.empty())
        ADD_FAILURE() << label << what << "\n" << join(run.pass().problems);
    } else {
      // The same differences again would only repeat the ones above.
      printf("%s%s\n", label.c_str(),
             run.pass().problems.empty()
                 ? "no difference"
                 : (std::to_string(run.pass().problems.size()) + " difference(s)").c_str());
    }
  }
  if (first.timed_out) printf("Not run again with POSIXLY_CORRECT=1, -j or -b.\n");

  // Both modes end a usage error with 2 and anything else with the plain
  // status: their statuses are the same.
  const Pass *json_status = nullptr, *batch_status = nullptr;
  Pass *metrics_pass = metrics_already ? &first : nullptr;
  for (CaseRun &run : again) {
    if (run.mode() == Mode::Json) json_status = &run.pass();
    if (run.mode() == Mode::Batch) batch_status = &run.pass();
    if (run.mode() == Mode::Metrics) metrics_pass = &run.pass();
  }
  if (first.problems.empty() && c.signal == 0 && json_status && metrics_pass && !metrics_already &&
      json_status->ran && metrics_pass->ran && json_status->status != metrics_pass->status)
    ADD_FAILURE() << what << "\nexit status " << json_status->status << " with -j but "
                  << metrics_pass->status << " with --prometheus: both are modes for programs";
  if (first.problems.empty() && c.signal == 0 && json_status && batch_status && json_status->ran &&
      batch_status->ran && json_status->status != batch_status->status)
    ADD_FAILURE() << what << "\nexit status " << json_status->status << " with -j but "
                  << batch_status->status
                  << " as a batch line: both modes end a usage error with 2, anything "
                     "else with the plain status";

  // The JSON document, for the schema test.
  Pass *json_pass = json_already ? &first : nullptr;
  for (CaseRun &run : again)
    if (run.mode() == Mode::Json) json_pass = &run.pass();
  if (json_pass && json_pass->ran) {
    if (json_already) {
      std::string problem = json_problem(first.out);
      if (!problem.empty()) ADD_FAILURE() << what << "\n" << problem;
    }
    keep_output(json_pass->out);
  }
  // The metrics, for promtool.
  if (metrics_pass && metrics_pass->ran) keep_output(metrics_pass->out, kMetricsOutDir, ".prom");

  std::vector<Pass *> passes = {&first};
  for (CaseRun &run : again) passes.push_back(&run.pass());
  for (Pass *p : passes) {
    if (p->root.empty()) continue;
    if (p->problems.empty())
      remove_tree(p->root);
    else
      printf("Kept %s for a look.\n", p->root.c_str());
  }
}

std::string case_name(const testing::TestParamInfo<Case> &info) {
  return info.param.name.empty() ? "case_" + std::to_string(info.index) : info.param.name;
}

void PrintTo(const Case &c, std::ostream *os) { *os << describe(c); }

TEST_P(GoldenTest, Run) { run_case(GetParam()); }
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

}  // namespace golden
