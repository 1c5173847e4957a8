#include "common/out.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

namespace qv::out {

namespace {

int first_error = 0;

// A negative result of a stdio call means a write failed (the stream's
// buffer could not be written out); only the first reason is kept.
void note(int result) {
  if (result < 0 && first_error == 0) first_error = errno != 0 ? errno : EIO;
}

}  // namespace

void line(const char *text) { note(puts(text)); }

void format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  note(vprintf(fmt, ap));
  va_end(ap);
}

bool flush() {
  if (fflush(stdout) != 0) note(-1);
  if (ferror(stdout)) note(-1);
  return first_error == 0;
}

int write_error() { return first_error; }

void reset() {
  first_error = 0;
  clearerr(stdout);
}

}  // namespace qv::out
