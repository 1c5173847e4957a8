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

// Standard output goes to a new file in the directory of `path` until
// `commit`, which gives it the name `path` when every write of the run
// succeeded (the file's data synced first). The file has no name meanwhile
// where the file system allows (O_TMPFILE); it is named FILE.XXXXXX only
// from `commit` to its renaming, or for the whole run elsewhere, and is
// removed when the run fails or is ended by SIGTERM, SIGINT or SIGHUP.
// Something at `path` that is not a regular file (a symbolic link among
// them) is refused. Null when standard output goes to the file; else the
// reason, or "" when errno tells it.
const char *to_file(const char *path);
// Standard output is again what it was before `to_file`. False once any
// write of the run has failed, the renaming included.
bool commit();

// Forgets a failed write: the next run in the same process starts clean
// (a stream's error indicator left set does not fail later writes).
void reset();

}  // namespace qv::out
