// Runs code with the process's standard output going to a file, and
// returns what it wrote.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <string>

// The same for any of the process's descriptors (2: standard error).
template <typename F>
std::string captured_fd(int fd, F &&run) {
  fflush(nullptr);
  FILE *capture = tmpfile();
  int saved = dup(fd);
  dup2(fileno(capture), fd);
  run();
  fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  std::string out;
  rewind(capture);
  for (int c; (c = fgetc(capture)) != EOF;) out.push_back(static_cast<char>(c));
  fclose(capture);
  return out;
}

template <typename F>
std::string captured_stdout(F &&run) {
  return captured_fd(fileno(stdout), run);
}
