// Reading text a line at a time with a fixed buffer: no line is ever held
// whole, so memory stays the same whatever a file holds. A line longer
// than kMaxLine bytes arrives in pieces; its reader reports it and reads
// past the rest.
#pragma once

#include <stddef.h>
#include <stdio.h>

namespace qv {

constexpr size_t kMaxLine = 4096;  // bytes before the line break

// A line of kMaxLine bytes, its line break and the terminating NUL.
using LineBuffer = char[kMaxLine + 2];

// Reads the next piece of a line into `buf`: up to and including the line
// break, at most kMaxLine + 1 bytes, then a NUL; `length` (if given) gets
// the count of bytes read, NUL bytes of the file included. Returns 1 when
// the line ended within the piece, 0 when it goes on past it, and -1 at
// the end of the file or on a read error.
int next_piece(FILE *f, LineBuffer &buf, size_t *length = nullptr);

// Reads past the rest of a line whose first piece did not end it. False
// when the file ended (or could not be read) first.
bool skip_rest(FILE *f, LineBuffer &buf);

}  // namespace qv
