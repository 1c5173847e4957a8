#include "common/text.h"

namespace qv {

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int32_t atoi32(const char *text) {
  // The magnitude saturates at 2^31 (INT32_MIN's); 32 bits hold it.
  constexpr uint32_t kLimit = UINT32_C(2147483648);
  const char *p = text;
  while (is_blank(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    // Below kLimit / 10 + 1, one more digit cannot pass 2^32.
    value = value <= kLimit / 10 ? value * 10 + static_cast<uint32_t>(*p - '0') : kLimit;
    // 214748364 followed by 9 gives 2147483649, which fits in 32 bits and is cut back to 2^31;
    // further digits leave it there.
    if (value > kLimit) value = kLimit;
  }
  // Negated, 2^31 itself is INT32_MIN.
  if (negative) return static_cast<int32_t>(0u - value);
  return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

bool reads_digits(const char *text) {
  const char *p = text;
  while (is_blank(*p)) p++;
  if (*p == '+' || *p == '-') p++;
  return *p >= '0' && *p <= '9';
}

bool is_decimal(const char *text) {
  const char *p = text;
  if (*p == '+' || *p == '-') p++;
  if (*p == '\0') return false;
  for (; *p; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool equals(const char *a, const char *b) {
  while (*a != '\0' && *a == *b) a++, b++;
  return *a == *b;
}

bool begins_with(const char *text, const char *prefix) {
  while (*prefix != '\0' && *prefix == *text) prefix++, text++;
  return *prefix == '\0';
}

bool iequals(const char *a, const char *b) {
  for (;; a++, b++) {
    unsigned x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    // The unsigned subtraction wraps for characters below 'A', so one comparison checks both ends.
    if (x - 'A' < 26) x += 'a' - 'A';
    if (y - 'A' < 26) y += 'a' - 'A';
    if (x != y) return false;
    if (x == 0) return true;
  }
}

KeyValue split_kv(char *word) {
  // Two strtok steps: each skips "=", takes the token and overwrites the
  // "=" that ends it with NUL.
  KeyValue kv{};
  char *p = word;
  while (*p == '=') p++;
  if (*p == '\0') return kv;
  kv.key = p;
  while (*p && *p != '=') p++;
  if (*p == '\0') return kv;
  *p++ = '\0';
  while (*p == '=') p++;
  // "key=" ends here with the key set and the value null.
  if (*p == '\0') return kv;
  kv.value = p;
  while (*p && *p != '=') p++;
  *p = '\0';
  return kv;
}

void copy_field(char *dst, unsigned size, const char *src) {
  for (unsigned i = 0; i < size; i++) {
    // The source stops advancing at its NUL, which then fills the remaining bytes.
    char c = i + 1 < size ? *src : '\0';
    dst[i] = c;
    if (c != '\0') src++;
  }
}

}  // namespace qv
