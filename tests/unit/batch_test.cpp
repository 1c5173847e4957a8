// The batch reader's splitting of a line into words, the tool's own
// options that come before the subcommand word, and a batch whose reading
// fails.
#include "main/batch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "capture.h"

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

int lines_run = 0;

// A read error after a line has run (a peer that reset the connection) is
// reported, after a failed line with force too, and the first failure's
// status stays the batch's.
TEST(Batch, ReadErrorAfterAFailedLine) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  static constexpr char kLine[] = "eth -N 2 50\n";
  ASSERT_EQ(write(pair[0], kLine, sizeof kLine - 1), static_cast<ssize_t>(sizeof kLine - 1));
  // Data left unread at the writer's end makes its close a reset.
  ASSERT_EQ(write(pair[1], "x", 1), 1);
  close(pair[0]);
  int saved = dup(0);
  dup2(pair[1], 0);
  close(pair[1]);
  static char program[] = "quorvel";
  int status = 0;
  lines_run = 0;
  std::string err = captured_fd(2, [&] {
    status = qv::run_batch(program, "-", true, [](int, char **) { return ++lines_run, 2; });
  });
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(lines_run, 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "quorvel: -:1: failed, status 2\nquorvel: -: Connection reset by peer\n");
}

}  // namespace
