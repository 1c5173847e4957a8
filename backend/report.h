// Problems of the platform backends on stderr: "<who>: <where>: <problem>"
// or, for a line of a file, "<who>: <where>:<line>: <problem>", each as one
// write so that the lines of concurrent processes never interleave. A line
// longer than kMaxReport bytes is cut there, its line break kept.
#pragma once

#include <stdarg.h>
#include <stddef.h>

namespace qvreport {

constexpr size_t kMaxReport = 1024;

// `line` 0: no line number.
void vreport(const char *who, const char *where, int line, const char *fmt, va_list ap)
    __attribute__((format(printf, 4, 0)));
void report(const char *who, const char *where, int line, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace qvreport
