// Parameter helpers shared by the eth commands, and the commands of one
// platform operation.
#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"

namespace qv::eth {

void Run::fail(const char *line) {
  if (line) out::line(line);
  status = qv::usage();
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

namespace {

// The result lines of the commands of one platform operation, in the order
// of Operation: success and failure in the short and in the long syntax,
// and what the short syntax says for the argument 0 (null: nothing).
constexpr const char *kOperationTexts[][5] = {
    {"FAPI eth init SUCCESS..", "FAPI sys init FAIL..", "FAPI eth init SUCCESS",
     "FAPI eth init FAIL", "Nothing to be done.."},
    {"FAPI sys uninit SUCCESS..", "FAPI sy uninit failed..", "FAPI eth uninit SUCCESS",
     "FAPI eth uninit failed", "Nothing to be done.."},
    {"PPA INIT SUCCESS", "PPA init failed", "PPA INIT SUCCESS..", "PPA init failed..", nullptr},
    {"PPA EXIT SUCCESS", "PPA EXIT failed", "PPA EXIT SUCCESS..", "PPA EXIT failed..",
     "Nothing to be done"},
};
constexpr auto &kOperations = kTextTable<kOperationTexts>;

// The operation itself, called by name: taking a platform operation's
// address would cost a symbol lookup at every start.
int32_t operate(Run &r, Operation operation) {
  switch (operation) {
    case kSysInit:
      return fapi_sys_init();
    case kSysUninit:
      return fapi_sys_uninit();
    case kPpaInit:
      out::line("system defaults ");
      set_system_defaults(r.init);
      return fapi_sys_ppa_init(&r.init);
    case kPpaUninit:
      break;
  }
  return fapi_sys_ppa_uninit();
}

}  // namespace

End cmd_operation(Run &r, unsigned which) {
  const Operation operation = static_cast<Operation>(which);
  const bool is_long = r.is_long();
  if (!is_long) {
    // The argument 1 runs the operation, 0 says there is nothing to do.
    int32_t n = r.arg();
    if (n != 1) {
      const char *nothing = kOperations.at(which, 4);
      if (n == 0 && nothing) out::line(nothing);
      return End::Next;
    }
    if (operation == kSysUninit) {
      // Acceleration is stopped first; only the modules' result counts:
      // stopping fails harmlessly when it was not running.
      int32_t stopped = fapi_sys_ppa_uninit();
      json::num("ppa_result", stopped);
      out::line(kOperations.at(kPpaUninit, stopped != 0 ? 3 : 2));
    }
  }
  int32_t result = operate(r, operation);
  report(result, kOperations.at(which, 2 * is_long), kOperations.at(which, 2 * is_long + 1));
  return r.done(result);
}

char *Run::param(int k) { return is_long() ? long_value(3 + k) : word(arg_index() + k); }

char *Run::long_value(int i) {
  char *w = word(i);
  KeyValue kv = w ? split_kv(w) : KeyValue{};
  key = kv.key;
  return kv.value;
}

int word_index(const char *word, const char *words) {
  for (int i = 0; *words != '\0'; i++) {
    if (iequals(word, words)) return i;
    while (*words != '\0') words++;
    words++;  // past its NUL
  }
  return -1;
}

int32_t switch_value(const char *word) { return word_index(word, "DISABLE\0ENABLE\0"); }

}  // namespace qv::eth
