// Parameter helpers shared by the eth commands.
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

char *Run::long_value(int i) const {
  char *w = word(i);
  return w ? split_kv(w).value : nullptr;
}

bool switch_word(const char *word, int32_t *value) {
  if (iequals(word, "ENABLE")) {
    *value = 1;
    return true;
  }
  if (iequals(word, "DISABLE")) {
    *value = 0;
    return true;
  }
  return false;
}

}  // namespace qv::eth
