// Small text helpers shared by the handlers.
#pragma once

#include <stdint.h>

namespace qv {

// Reads a decimal number the way atoi does (leading blanks, an optional sign,
// digits up to the first other character, no digits giving 0), with a
// defined result on every C library: values beyond the 32-bit range
// saturate, as on the 32-bit gateway.
int32_t atoi32(const char *text);

// Whether atoi32 reads a digit of `text`: one follows the leading blanks
// and the sign.
bool reads_digits(const char *text);

// True when `text` is a whole decimal number: an optional sign and one or
// more digits, nothing else.
bool is_decimal(const char *text);

// Equality of two NUL-terminated texts, whether `text` begins with
// `prefix` (every text begins with ""), and equality regardless of the case
// of ASCII letters. Written out rather than taken from the C library: each
// C library function a run calls costs a symbol binding at its first call,
// and a symbol that the program imports takes room in it.
bool equals(const char *a, const char *b);
bool begins_with(const char *text, const char *prefix);
bool iequals(const char *a, const char *b);

// Splits a parameter word `key=value` in place the way strtok with the
// delimiter "=" does: leading "=" are skipped, a run of "=" separates the
// two tokens, and anything from a further "=" on is dropped. Either result
// is null when the word has no such token.
struct KeyValue {
  char *key;
  char *value;
};
KeyValue split_kv(char *word);

// Copies at most size-1 bytes of `src` into `dst` and NUL-fills the rest.
void copy_field(char *dst, unsigned size, const char *src);

}  // namespace qv
