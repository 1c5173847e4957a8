// The text helpers: number reading as atoi does it on the 32-bit gateway,
// whole-number checks, the in-place key=value split and fixed-size fields.
#include "common/text.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <strings.h>

#include <string>

namespace {

TEST(Text, Atoi32ReadsLikeAtoiAndSaturates) {
  const struct {
    const char *text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"", 0},
      {"abc", 0},
      {" \t\n\v\f\r+7x", 7},  // every blank, a sign, digits up to the first other character
      {"-13abc", -13},
      {"007", 7},
      {"1 2", 1},
      {"0x10", 0},
      {"- 5", 0},  // no blank between sign and digits
      {"+-5", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999999999", INT32_MIN},
  };
  for (const auto &c : cases) EXPECT_EQ(qv::atoi32(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, EqualsAndBeginsWith) {
  const struct {
    const char *a;
    const char *b;
    bool equal;
    bool a_begins_with_b;
  } cases[] = {
      {"eth", "eth", true, true},      {"eth", "et", false, true},   {"et", "eth", false, false},
      {"eth", "", false, true},        {"", "", true, true},         {"", "e", false, false},
      {"interface", "i", false, true}, {"led", "cpu", false, false}, {"-h", "-H", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(qv::equals(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
    EXPECT_EQ(qv::begins_with(c.a, c.b), c.a_begins_with_b) << '"' << c.a << "\" \"" << c.b << '"';
  }
}

TEST(Text, IsDecimalAcceptsOnlyWholeNumbers) {
  const struct {
    const char *text;
    bool decimal;
  } cases[] = {
      {"0", true},   {"15", true},   {"-1", true},   {"+3", true},  {"99999999999", true},
      {"", false},   {"-", false},   {"+", false},   {" 1", false}, {"1 ", false},
      {"1a", false}, {"0x1", false}, {"--1", false}, {"1-", false},
  };
  for (const auto &c : cases) EXPECT_EQ(qv::is_decimal(c.text), c.decimal) << '"' << c.text << '"';
}

// split_kv must do exactly what two strtok calls with "=" do, including
// what they write into the word.
TEST(Text, SplitKvMatchesStrtok) {
  const char *const words[] = {"portid=2", "=x", "a==b", "a=b=c", "key", "key=",      "=",
                               "==",       "",   "=a=b", "k=v=",  "a=b", "==k==v==w", "x=="};
  for (const char *w : words) {
    SCOPED_TRACE(std::string("word \"") + w + '"');
    const size_t size = strlen(w) + 1;
    char ours[32], ref[32];
    ASSERT_LE(size, sizeof ours);
    memcpy(ours, w, size);
    memcpy(ref, w, size);

    char *ref_key = strtok(ref, "=");
    char *ref_value = ref_key ? strtok(nullptr, "=") : nullptr;
    qv::KeyValue kv = qv::split_kv(ours);

    auto offset = [](const char *p, const char *base) { return p ? p - base : -1; };
    EXPECT_EQ(offset(kv.key, ours), offset(ref_key, ref));
    EXPECT_EQ(offset(kv.value, ours), offset(ref_value, ref));
    EXPECT_EQ(std::string(ours, size), std::string(ref, size));
  }

  // The shapes the long syntax relies on.
  char w1[] = "=x", w2[] = "a==b", w3[] = "a=b=c";
  qv::KeyValue kv = qv::split_kv(w1);
  EXPECT_STREQ(kv.key, "x");
  EXPECT_EQ(kv.value, nullptr);
  kv = qv::split_kv(w2);
  EXPECT_STREQ(kv.key, "a");
  EXPECT_STREQ(kv.value, "b");
  kv = qv::split_kv(w3);
  EXPECT_STREQ(kv.key, "a");
  EXPECT_STREQ(kv.value, "b");
}

// iequals must agree with strcasecmp in the C locale: ASCII letters only,
// the characters beside A-Z and a-z and bytes past ASCII compared as they are.
TEST(Text, IequalsMatchesStrcasecmp) {
  const char *const words[] = {"ENABLE", "enable", "EnAbLe", "enabl", "enablee", "",
                               "@",      "`",      "[",      "{",     "\xc9",    "\xe9",
                               "up",     "UP",     "Up",     "uP",    "u",       "upx"};
  for (const char *a : words)
    for (const char *b : words)
      EXPECT_EQ(qv::iequals(a, b), strcasecmp(a, b) == 0) << '"' << a << "\" \"" << b << '"';
}

TEST(Text, CopyFieldTruncatesAndFillsWithinSize) {
  const struct {
    unsigned size;
    const char *src;
    const char *expected;  // `size` bytes
  } cases[] = {
      {8, "eth0", "eth0\0\0\0\0"}, {5, "eth0_1", "eth0\0"},  // cut to size-1, always terminated
      {5, "abcd", "abcd\0"},       {4, "", "\0\0\0\0"},     {1, "x", "\0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("src \"") + c.src + "\" size " + std::to_string(c.size));
    char dst[16];
    memset(dst, 0x55, sizeof dst);
    qv::copy_field(dst, c.size, c.src);
    EXPECT_EQ(std::string(dst, c.size), std::string(c.expected, c.size));
    EXPECT_EQ(dst[c.size], 0x55);  // nothing written past the field
  }
}

}  // namespace
