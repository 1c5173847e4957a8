// Files of the container tests: whole files read and written, and a
// directory of the test's own.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "netns.h"

namespace linuxtest {

// The file's bytes, or "(missing)".
inline std::string read_file(const std::string &path) {
  std::string text;
  FILE *f = fopen(path.c_str(), "r");
  if (!f) return "(missing)";
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

// Writes `text` as the whole file: whether it could.
inline bool write_file(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return false;
  fputs(text.c_str(), f);
  return fclose(f) == 0;
}

// A directory of the test's own, removed with what it holds.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/quorvel-linux-test-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() { run({"rm", "-rf", path_}, {}); }
  std::string operator/(const char *name) const { return path_ + "/" + name; }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace linuxtest
