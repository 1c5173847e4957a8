// Everything the tool tells its reader on standard output goes through
// here: `line` writes like puts (the text and a line break), `format` like
// printf (exactly the format). The first write that fails is remembered
// with its errno, so that a run whose output was lost never ends as a
// success: the C library discards a buffer it could not write, and the
// reason is gone by the time the stream is flushed at the end.
//
// In JSON mode the messages are not written but kept for the command's
// JSON object (common/json.h); `raw` writes the document itself.
#pragma once

#include <stdarg.h>

namespace qv::out {

void line(const char *text);
void format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Written whatever the mode.
void raw(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void vraw(const char *fmt, va_list ap);

// Flushes standard output. False once any write of the run has failed.
bool flush();

// The errno of the first failed write of the run, 0 when none failed.
int write_error();

// Output that was lost before it could be written (`error`: its errno)
// fails the run as a failed write does.
void lost(int error);

// Standard output goes to a new temporary file in the directory of `path`
// (created as mkstemp creates it, then given the mode a new file gets)
// until `commit`, which renames it to `path` when every write of the run
// succeeded (the file's data synced first), and removes it otherwise. False
// with errno when the file cannot be made.
bool to_file(const char *path);
// Standard output is again what it was before `to_file`. False once any
// write of the run has failed, the renaming included.
bool commit();

// Forgets a failed write: the next run in the same process starts clean
// (a stream's error indicator left set does not fail later writes).
void reset();

}  // namespace qv::out
