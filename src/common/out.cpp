#include "common/out.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace qv::out {

namespace {

int first_error = 0;

// The messages of one command in JSON mode. Help screens are the longest
// (under 2 KiB); anything past the bound is dropped.
constexpr size_t kKeptMax = 4096;
bool keeping = false;
char kept_text[kKeptMax];
size_t kept_len = 0;

// A negative result of a stdio call means a write failed (the stream's
// buffer could not be written out); only the first reason is kept.
void note(int result) {
  if (result < 0 && first_error == 0) first_error = errno != 0 ? errno : EIO;
}

void keep_text(const char *fmt, va_list ap) {
  int n = vsnprintf(kept_text + kept_len, kKeptMax - kept_len, fmt, ap);
  if (n > 0) kept_len += static_cast<size_t>(n) < kKeptMax - kept_len ? n : kKeptMax - 1 - kept_len;
}

}  // namespace

void line(const char *text) {
  if (keeping)
    format("%s\n", text);
  else
    note(puts(text));
}

void format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (keeping)
    keep_text(fmt, ap);
  else
    note(vprintf(fmt, ap));
  va_end(ap);
}

void raw(const char *text) { note(fputs(text, stdout)); }

void rawf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  note(vprintf(fmt, ap));
  va_end(ap);
}

void keep(bool on) {
  keeping = on;
  forget();
}

const char *kept(size_t from) { return kept_text + (from < kept_len ? from : kept_len); }
size_t kept_size() { return kept_len; }
void forget() {
  kept_len = 0;
  kept_text[0] = '\0';
}

// Every write above notes its own failure, so the flush is the only
// write left to check.
bool flush() {
  if (fflush(stdout) != 0) note(-1);
  return first_error == 0;
}

int write_error() { return first_error; }

void reset() {
  first_error = 0;
  clearerr(stdout);
}

}  // namespace qv::out
