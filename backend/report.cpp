// Problems on stderr: see report.h.
#include "report.h"

#include <stdio.h>
#include <unistd.h>

namespace qvreport {

namespace {
// Builds a problem line in a stack buffer, hands it to the registered capture if there is one,
// then writes it to stderr. The capture and its context are process-wide and stay in force until
// capture() replaces them.
Capture g_capture;
void *g_capture_context;
}  // namespace

void capture(Capture each, void *context) {
  g_capture = each;
  g_capture_context = context;
}

void vreport(const char *who, const char *where, int line, const char *fmt, va_list ap) {
  char msg[kMaxReport];
  constexpr size_t kText = sizeof msg - 1;  // room left for the line break
  int n = line > 0 ? snprintf(msg, kText, "%s: %s:%d: ", who, where, line)
                   : snprintf(msg, kText, "%s: %s: ", who, where);
  // snprintf returns the untruncated length, so it is clamped: a 20-byte prefix with a 2000-byte
  // problem gives len 1022, leaving msg[1022] for the NUL, then the line break.
  size_t len = n < 0 ? 0 : static_cast<size_t>(n) < kText ? n : kText - 1;
  if (len < kText - 1) {
    int m = vsnprintf(msg + len, kText - len, fmt, ap);
    if (m > 0) len = len + m < kText ? len + m : kText - 1;
  }
  if (g_capture) {
    msg[len] = '\0';
    g_capture(msg, g_capture_context);
  }
  msg[len++] = '\n';
  ssize_t ignored = write(STDERR_FILENO, msg, len);
  (void)ignored;
}

void report(const char *who, const char *where, int line, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vreport(who, where, line, fmt, ap);
  va_end(ap);
}

}  // namespace qvreport
