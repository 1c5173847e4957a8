// What every fuzz target that runs the tool in-process sets up once: a
// private directory (on /dev/shm when there is one, so that the simulated
// gateway's state file lives in memory), the simulator's state file in it
// and none of its other settings, standard input from /dev/null and the
// tool's output to /dev/null. Each input starts from a fresh gateway, so
// what one input leaves in the state never changes how a later one runs.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace qvfuzz {

class Sandbox {
 public:
  // Aborts when the directory cannot be made: nothing can be fuzzed then.
  static void init() {
    Sandbox &s = get();
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    snprintf(s.dir_, sizeof s.dir_, "%s/quorvel-fuzz-XXXXXX", base);
    if (!mkdtemp(s.dir_)) abort();
    s.state_ = s.path("state");
    s.path("state.lock");
    s.path("state.tmp");  // what the simulator writes aside
    setenv("QUORVEL_SIM_STATE", s.state_, 1);
    unsetenv("QUORVEL_SIM_JOURNAL");
    unsetenv("QUORVEL_SIM_RESULT");
    unsetenv("QUORVEL_SIM_VALUE");
    if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout)) abort();
    atexit(cleanup);
  }

  // A file of the private directory; the name stays valid until exit.
  static const char *file(const char *name) { return get().path(name); }

  // The next run of the tool starts from a fresh gateway.
  static void fresh_gateway() { unlink(get().state_); }

  // Writes `size` bytes to `path`, replacing what it held.
  static void write_file(const char *path, const unsigned char *data, size_t size) {
    FILE *f = fopen(path, "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
  }

 private:
  static Sandbox &get() {
    static Sandbox s;
    return s;
  }

  const char *path(const char *name) {
    if (nfiles_ == kMaxFiles) abort();
    size_t n = strlen(dir_) + 1 + strlen(name) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (!p) abort();
    snprintf(p, n, "%s/%s", dir_, name);
    files_[nfiles_++] = p;
    return p;
  }

  static void cleanup() {
    Sandbox &s = get();
    for (int i = 0; i < s.nfiles_; ++i) unlink(s.files_[i]);
    rmdir(s.dir_);
  }

  static constexpr int kMaxFiles = 8;
  char dir_[64] = {};
  const char *state_ = nullptr;
  const char *files_[kMaxFiles] = {};
  int nfiles_ = 0;
};

}  // namespace qvfuzz
