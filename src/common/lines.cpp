#include "common/lines.h"

namespace qv {

// The piece may hold NUL bytes, so its length is not strlen(); fgets puts
// its NUL into the last byte only when it fills the whole buffer, and then
// the line ended exactly when the byte before that is the line break.
bool read_piece(FILE *f, LineBuffer &buf, bool *ended) {
  char &last = buf[sizeof buf - 1];
  last = 'x';
  if (!fgets(buf, sizeof buf, f)) return false;
  *ended = last != '\0' || buf[sizeof buf - 2] == '\n';
  return true;
}

bool skip_rest(FILE *f, LineBuffer &buf) {
  bool ended = false;
  while (!ended && read_piece(f, buf, &ended)) {
  }
  return ended;
}

}  // namespace qv
