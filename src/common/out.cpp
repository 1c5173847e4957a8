#include "common/out.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

#include "common/json.h"

namespace qv::out {

namespace {

int first_error = 0;

// A negative result of a stdio call means a write failed (the stream's
// buffer could not be written out); only the first reason is kept.
void note(int result) {
  if (result < 0 && first_error == 0) first_error = errno != 0 ? errno : EIO;
}

}  // namespace

void vraw(const char *fmt, va_list ap) { note(vprintf(fmt, ap)); }

void line(const char *text) { format("%s\n", text); }

void format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  if (!json::keep(fmt, ap)) vraw(fmt, ap);
  va_end(ap);
}

void raw(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vraw(fmt, ap);
  va_end(ap);
}

// Every write above notes its own failure, so the flush is the only
// write left to check. Every output stream is flushed: the tool writes
// none but standard output, and naming stdout here would make its
// address one more symbol for the loader to look up at every start.
bool flush() {
  if (fflush(nullptr) != 0) note(-1);
  return first_error == 0;
}

int write_error() { return first_error; }

void reset() { first_error = 0; }

}  // namespace qv::out
