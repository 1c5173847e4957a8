// The reason of the failing operation: see report.h.
//
// Each library of a backend links this code with hidden visibility, and
// both are loaded into one process, so a record of its own in each would
// let a failure of one library go unseen by a caller asking the other. The
// record is the one symbol of this code with default visibility, defined
// weak in both: the loader binds every reference, in either library, to
// the first definition it finds, and weak makes the compiler reach it
// through the global offset table, never directly.
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

#include "report.h"

extern "C" {
struct QuorvelReasonRecord {
  char text[512];
};
__attribute__((weak, visibility("default"))) QuorvelReasonRecord quorvel_backend_reason_record;
}

namespace qvreport {

void begin() { quorvel_backend_reason_record.text[0] = '\0'; }

namespace {

constexpr size_t kSize = sizeof quorvel_backend_reason_record.text;

// Keeps the reason unless the operation has one: false when it had.
bool keep(const char *fmt, va_list ap) {
  char *text = quorvel_backend_reason_record.text;
  if (text[0] != '\0') return false;
  int n = vsnprintf(text, kSize, fmt, ap);
  if (n > 0) return true;
  text[0] = '\0';
  return false;
}

}  // namespace

void note(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  keep(fmt, ap);
  va_end(ap);
}

void fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  bool kept = keep(fmt, ap);
  va_end(ap);
  if (!kept) return;
  const char *text = quorvel_backend_reason_record.text;
  // One write, as report() does: "quorvel-linux: <reason>\n".
  char line[sizeof "quorvel-linux: " + kSize];
  int len = snprintf(line, sizeof line, "quorvel-linux: %s\n", text);
  if (len > static_cast<int>(sizeof line) - 1) {
    len = sizeof line - 1;
    line[len - 1] = '\n';
  }
  ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(len));
  (void)ignored;
}

const char *reason() { return quorvel_backend_reason_record.text; }

}  // namespace qvreport
