// The JSON writer's strings: quotes, backslashes and control characters
// escaped, well-formed UTF-8 passed on, and every byte of anything else
// replaced by U+FFFD.
#include "common/json.h"

#include <gtest/gtest.h>

#include <string>

#include "capture.h"

namespace {

// The document of one object holding `text` as "s".
std::string document_with(const std::string &text) {
  return captured_stdout([&] {
    qv::json::start(true);
    qv::json::begin(nullptr, nullptr);
    qv::json::str("s", text.c_str());
    qv::json::finish();
  });
}

TEST(Json, StringsAreEscapedAndHoldOnlyUtf8) {
  const std::string fffd = "\\ufffd";
  const struct {
    std::string text;
    std::string json;  // between the quotes
  } cases[] = {
      {"eth0_1", "eth0_1"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"\n\t\x01\x1f\x7f", "\\n\\t\\u0001\\u001f\\u007f"},
      // The first and last scalar value of each length pass as they are.
      {"\xc2\x80\xdf\xbf", "\xc2\x80\xdf\xbf"},
      {"\xe0\xa0\x80\xef\xbf\xbf", "\xe0\xa0\x80\xef\xbf\xbf"},
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"\xed\x9f\xbf\xee\x80\x80", "\xed\x9f\xbf\xee\x80\x80"},  // around the surrogates
      // Overlong forms, surrogates, past U+10FFFF, cut short, lone bytes:
      // each byte is replaced.
      {"\xc0\x80", fffd + fffd},
      {"\xe0\x9f\xbf", fffd + fffd + fffd},
      {"\xf0\x8f\xbf\xbf", fffd + fffd + fffd + fffd},
      {"\xed\xa0\x80", fffd + fffd + fffd},
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"x\xe2\x82", "x" + fffd + fffd},
      {"\xe2\x82y\xe2\x82\xac", fffd + fffd + "y\xe2\x82\xac"},
      {"\x80\xbf\xf5\xff", fffd + fffd + fffd + fffd},
  };
  for (const auto &c : cases)
    EXPECT_EQ(document_with(c.text), "[{\"s\":\"" + c.json + "\"}]\n") << c.json;
}

// A batch's line numbers go past 2^32.
TEST(Json, LineNumbersPast32Bits) {
  std::string doc = captured_stdout([] {
    qv::json::start(true);
    qv::json::new_run(4294967297ULL);
    qv::json::begin(nullptr, nullptr);
    qv::json::finish();
  });
  EXPECT_EQ(doc, "[{\"line\":4294967297}]\n");
}

}  // namespace
