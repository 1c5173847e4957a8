#include "common/lines.h"

namespace qv {

// The piece may hold NUL bytes, so its length is not strlen(); fgets puts
// its NUL into the last byte only when it fills the whole buffer, and then
// the line ended exactly when the byte before that is the line break.
int next_piece(FILE *f, LineBuffer &buf) {
  char &last = buf[sizeof buf - 1];
  last = 'x';
  if (!fgets(buf, sizeof buf, f)) return -1;
  return last != '\0' || buf[sizeof buf - 2] == '\n';
}

bool skip_rest(FILE *f, LineBuffer &buf) {
  int piece;
  while ((piece = next_piece(f, buf)) == 0) {
  }
  return piece > 0;
}

}  // namespace qv
