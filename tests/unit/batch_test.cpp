// The batch reader's splitting of a line into words, and the tool's own
// options that come before the subcommand word.
#include "main/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The words of `line`, or {"<error>"} when it cannot be split.
std::vector<std::string> split(std::string line, int max = 16) {
  std::vector<char *> words(max);
  int n = qv::split_words(line.data(), words.data(), max);
  if (n < 0) return {"<error>"};
  return std::vector<std::string>(words.begin(), words.begin() + n);
}

TEST(Batch, SplitsLikeAShellWithoutExpansion) {
  using W = std::vector<std::string>;
  const struct {
    const char *line;
    W words;
    int max = 16;  // room for words
  } cases[] = {
      {"eth -N 2 100\n", {"eth", "-N", "2", "100"}},
      {"  led\t-T 1  -L 5  \r\n", {"led", "-T", "1", "-L", "5"}},  // blanks, CR LF
      {"", {}},
      {" \t\n", {}},
      {"eth -B 'eth0 1'", {"eth", "-B", "eth0 1"}},
      {"eth -B \"a b\"c", {"eth", "-B", "a bc"}},  // a quote groups inside a word
      {"a\\ b", {"a b"}},
      {"\"a\\\"b\"", {"a\"b"}},  // backslash inside double quotes
      {"'a\\'", {"a\\"}},        // but not inside single quotes
      {"'' \"\"", {"", ""}},     // empty words are words
      {"x\\", {"x\\"}},          // a backslash at the end stays
      {"'it''s'", {"its"}},
      {"a'b\"c'd", {"ab\"cd"}},
      {"'open", {"<error>"}},
      {"\"open", {"<error>"}},
      {"a b c", {"<error>"}, 2},  // more words than room
  };
  for (const auto &c : cases) EXPECT_EQ(split(c.line, c.max), c.words) << '"' << c.line << '"';
}

TEST(Batch, OwnOptions) {
  const struct {
    const char *word;
    int option;
  } cases[] = {
      {"-j", 'j'},      {"--json", 'j'}, {"-b", 'b'}, {"--batch", 'b'}, {"-f", 'f'},
      {"--force", 'f'}, {"-json", 0},    {"--j", 0},  {"-jf", 0},       {"--json=1", 0},
      {"-", 0},         {"--", 0},       {"eth", 0},  {"j", 0},         {"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(qv::own_option(c.word), c.option) << c.word;
}

}  // namespace
