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

char *Run::long_value(int i) {
  char *w = word(i);
  KeyValue kv = w ? split_kv(w) : KeyValue{};
  key = kv.key;
  return kv.value;
}

int word_index(const char *word, const char *words) {
  for (int i = 0; *words != '\0'; i++) {
    if (iequals(word, words)) return i;
    while (*words++ != '\0') {
    }
  }
  return -1;
}

int32_t switch_value(const char *word) { return word_index(word, "DISABLE\0ENABLE\0"); }

}  // namespace qv::eth
