// Fixture of the simulator's tests: every test gets its own directory with
// the state file and the journal, and calls the operations in-process.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ethfapi.h"
#include "platform/sysfapi.h"

namespace simtest {

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Collects what is written to file descriptor 2 while it lives.
class CaptureStderr {
 public:
  CaptureStderr() {
    fflush(stderr);
    file_ = tmpfile();
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~CaptureStderr() { Release(); }
  std::string Release() {
    if (saved_ >= 0) {
      fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      std::string text;
      rewind(file_);
      for (int c; (c = fgetc(file_)) != EOF;) text += static_cast<char>(c);
      fclose(file_);
      text_ = text;
    }
    return text_;
  }

 private:
  FILE *file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

// Runs `f` in a forked child (fresh per-process call counters) and returns
// the numbers it returned.
template <typename F>
std::vector<int32_t> InChild(F f) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::vector<int32_t> out = f();
    for (int32_t v : out)
      if (write(fds[1], &v, sizeof v) != sizeof v) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::vector<int32_t> out;
  int32_t v;
  while (read(fds[0], &v, sizeof v) == sizeof v) out.push_back(v);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return out;
}

class SimTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvel-sim-test-XXXXXX");
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    state_ = dir_ + "/state";
    journal_ = dir_ + "/journal";
    setenv("QUORVEL_SIM_STATE", state_.c_str(), 1);
    setenv("QUORVEL_SIM_JOURNAL", journal_.c_str(), 1);
    unsetenv("QUORVEL_SIM_RESULT");
    unsetenv("QUORVEL_SIM_VALUE");
  }
  void TearDown() override {
    for (const char *v :
         {"QUORVEL_SIM_STATE", "QUORVEL_SIM_JOURNAL", "QUORVEL_SIM_RESULT", "QUORVEL_SIM_VALUE"})
      unsetenv(v);
    std::filesystem::remove_all(dir_);
  }

  // The journal's lines since the last call, which empties it.
  std::vector<std::string> TakeJournal() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(journal_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(journal_);
    return lines;
  }

  // The state file's line that starts with `prefix` ("" when none).
  std::string StateLine(const std::string &prefix) {
    std::istringstream in(ReadFile(state_));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) return line;
    return "";
  }

  std::string dir_, state_, journal_;
};

}  // namespace simtest
