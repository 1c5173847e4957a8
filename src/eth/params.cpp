// Parameter helpers shared by the eth commands.
#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

End Run::usage(const char *line) {
  out::line(line);
  return usage();
}

End Run::done(int32_t result, int at) {
  if (is_long()) return stop(result);
  store(result);
  if (at >= 0) leave_parser_at(at);
  return End::Next;
}

int32_t Run::arg() const {
  int32_t n = atoi32(opt.optarg);
  json::num("arg", n);
  return n;
}

int32_t report(int32_t result, const char *done, const char *failed) {
  json::result(result);
  out::line(result == 0 ? done : failed);
  return result;
}

End run_operation(Run &r, int32_t (*operation)(), const char *long_done, const char *long_failed,
                  const char *done, const char *failed, const char *nothing) {
  if (r.is_long()) return r.stop(report(operation(), long_done, long_failed));
  int32_t n = r.arg();
  if (n == 1)
    r.store(report(operation(), done, failed));
  else if (n == 0)
    out::line(nothing);
  return End::Next;
}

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
