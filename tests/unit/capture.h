// Runs code with the process's standard output going to a file, and
// returns what it wrote.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <string>

template <typename F>
std::string captured_stdout(F &&run) {
  fflush(stdout);
  FILE *capture = tmpfile();
  int saved = dup(fileno(stdout));
  dup2(fileno(capture), fileno(stdout));
  run();
  fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  std::string out;
  rewind(capture);
  for (int c; (c = fgetc(capture)) != EOF;) out.push_back(static_cast<char>(c));
  fclose(capture);
  return out;
}
