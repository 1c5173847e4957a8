// Everything the tool tells its reader on standard output goes through
// here: `line` writes like puts (the text and a line break), `format` like
// printf (exactly the format). The first write that fails is remembered
// with its errno, so that a run whose output was lost never ends as a
// success: the C library discards a buffer it could not write, and the
// reason is gone by the time the stream is flushed at the end.
//
// In JSON mode the messages are not written but kept (up to a bound) for
// the command's JSON object, which carries them as its "error" or "help";
// `raw` and `rawf` write the document itself.
#pragma once

#include <stddef.h>

namespace qv::out {

void line(const char *text);
void format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Written whatever the mode.
void raw(const char *text);
void rawf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Messages kept instead of written, from now on (JSON mode) or no longer.
void keep(bool on);
// The messages kept since `from` (an earlier kept_size()), and forgetting them.
const char *kept(size_t from);
size_t kept_size();
void forget();

// Flushes standard output. False once any write of the run has failed.
bool flush();

// The errno of the first failed write of the run, 0 when none failed.
int write_error();

// Forgets a failed write and the stream's error indicator: the next run in
// the same process starts clean.
void reset();

}  // namespace qv::out
