// Problems of the platform backends on stderr: "<who>: <where>: <problem>"
// or, for a line of a file, "<who>: <where>:<line>: <problem>", each as one
// write so that the lines of concurrent processes never interleave. A line
// longer than kMaxReport bytes is cut there, its line break kept.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#include "shared_name.h"

namespace qvreport {

constexpr size_t kMaxReport = 1024;

// `line` 0: no line number.
void vreport(const char *who, const char *where, int line, const char *fmt, va_list ap)
    __attribute__((format(printf, 4, 0)));
void report(const char *who, const char *where, int line, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Why the operation under way failed, in the operator's terms ("port 2:
// not in /etc/quorvel/linux.conf"). An exported operation calls `begin`
// first; the first `fail` of the operation is its reason: it is kept and
// written once on stderr as "quorvel-linux: <reason>", and any later one of
// the same operation is dropped, so the failure point that knows the cause
// best (the innermost) speaks. One record serves both libraries of a
// backend (reason.cpp). Only the failures an operation returns call
// `fail`; a probe that may fail says nothing.
void begin() QV_SHARED_NAME("qv_begin");
void fail(const char *fmt, ...) QV_SHARED_NAME("qv_fail") __attribute__((format(printf, 1, 2)));
// The same for a reason that is on stderr already: kept, not written.
void note(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The reason of the last operation; "" when it gave none (it succeeded).
const char *reason() QV_SHARED_NAME("qv_reason");

// While a capture is set, every line `vreport` writes is also handed to
// it, its line break removed (the backend view collects the problems of a
// configuration file so). Null: none.
using Capture = void (*)(const char *line, void *context);
void capture(Capture each, void *context) QV_SHARED_NAME("qv_capture");

}  // namespace qvreport
