#include "common/lines.h"

namespace qv {

// Byte by byte, so that the length is known whatever the piece holds (NUL
// bytes too). The reader is the process's only one: no lock is needed.
int next_piece(FILE *f, LineBuffer &buf, size_t *length) {
  size_t n = 0;
  int c = 0;
  while (n < kMaxLine + 1 && c != '\n' && (c = getc_unlocked(f)) != EOF) buf[n++] = c;
  buf[n] = '\0';
  if (length) *length = n;
  if (n == 0) return -1;
  return c == '\n' || c == EOF;  // else the bound stopped it
}

bool skip_rest(FILE *f, LineBuffer &buf) {
  int piece;
  while ((piece = next_piece(f, buf)) == 0) {
  }
  return piece > 0;
}

}  // namespace qv
