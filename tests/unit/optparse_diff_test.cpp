// Differential test of qv::OptParser against the C library's getopt and
// getopt_long (the GNU implementation, with POSIXLY_CORRECT unset): seeded
// random option strings, long-option tables and argument vectors, driven by
// a caller that reads and steps the index between calls the way the
// commands do. Every call is compared: result, optind, optarg, the long
// index and flags, the order of the whole argument vector and the
// diagnostics on standard error. The option strings and tables are of the
// kinds the parser takes: no leading '+', '-' or ':', no "::" or "W;", and
// long options without an argument or requiring one.
//
// A failure prints the vector's seed; make_vector(seed) rebuilds the case.
#include "common/optparse.h"

// <getopt.h> defines no_argument and its siblings as macros, so it comes
// after the parser's header and this file spells argument requirements as
// numbers.
#include <getopt.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// splitmix64: the same sequence on every host, whatever its word size.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += UINT64_C(0x9E3779B97F4A7C15));
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
  template <class T, size_t N>
  const T &pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  uint64_t state_;
};

constexpr int kFlagSlots = 3;

struct LongSpec {
  std::string name;
  int has_arg;    // 0 none, 1 required
  int flag_slot;  // -1: no flag pointer
  int val;
};

// The caller's action after a call, before the next one.
enum class Move : uint8_t {
  None,
  ReadArg,      // read argv[optind - 1], the option's argument word
  Back,         // step back by one to the argument word and read it
  Back2,        // step back by two, behind the option word
  Forward1,     // step over one parameter word
  Forward2,     // step over two parameter words
  Restart,      // set optind to 0: the parser starts over on the argv as it now is
  ForwardMany,  // step over three to six parameter words, at most to the end
  BackForward,  // step back to the argument word, read it and the next, leave past them
  Scribble,     // write optarg, which the next call must set afresh
};

struct Vector {
  uint64_t seed = 0;
  std::string optstring;
  bool use_long = false;
  std::vector<LongSpec> longs{};
  std::vector<std::string> words{};  // words[0] is the program name
  int opterr = 1;
  bool call_after_end = false;  // ask once more after the first -1
  std::vector<Move> moves{};    // moves[i] follows call i; missing entries are None
};

// What one call left behind, in terms of the original words.
struct Step {
  int ret = 0;
  int optind = 0;
  int optarg_word = -1;  // original index of the word optarg points into, or -1
  int optarg_off = -1;
  int longind = -1;
  int flags[kFlagSlots] = {};
  std::vector<int> order;  // original index of every argv slot
  std::string err;         // what the call wrote on standard error
  int read_word = -1;      // the word the caller read after the call, or -1
  int optind_after_move = 0;
  bool operator==(const Step &) const = default;
};

using Trace = std::vector<Step>;

std::string quoted(const std::string &s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string describe(const Vector &v) {
  char buf[64];
  snprintf(buf, sizeof buf, "seed=0x%016llx", static_cast<unsigned long long>(v.seed));
  std::string s = buf;
  s += v.use_long ? " getopt_long" : " getopt";
  s += " optstring=" + quoted(v.optstring) + " opterr=" + std::to_string(v.opterr);
  if (v.call_after_end) s += " call_after_end";
  if (v.use_long) {
    s += "\n  longopts:";
    for (const LongSpec &l : v.longs)
      s += " {" + quoted(l.name) + "," + std::to_string(l.has_arg) + "," +
           (l.flag_slot < 0 ? std::string("null") : "&flag" + std::to_string(l.flag_slot)) + "," +
           std::to_string(l.val) + "}";
  }
  s += "\n  argv:";
  for (const std::string &w : v.words) s += " " + quoted(w);
  s += "\n  moves:";
  for (Move m : v.moves) s += " " + std::to_string(static_cast<int>(m));
  return s;
}

std::string describe(const Step &st, const Vector &v) {
  std::string s = "ret=" + std::to_string(st.ret) + " optind=" + std::to_string(st.optind);
  if (st.optarg_word < 0)
    s += " optarg=null";
  else
    s += " optarg=word" + std::to_string(st.optarg_word) + "+" + std::to_string(st.optarg_off);
  s += " longind=" + std::to_string(st.longind);
  s += " flags=";
  for (int f : st.flags) s += std::to_string(f) + ",";
  s += " argv:";
  for (int i : st.order) s += " " + (i < 0 ? std::string("?") : quoted(v.words[i]));
  s += " stderr=" + quoted(st.err) + " read=" + std::to_string(st.read_word) +
       " optind_after_move=" + std::to_string(st.optind_after_move);
  return s;
}

// Standard error goes to a temporary file while one side runs; take()
// returns what was written since the last take().
class StderrCapture {
 public:
  StderrCapture() {
    static FILE *file = tmpfile();
    fd_ = fileno(file);
    fflush(stderr);
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) abort();
    saved_ = dup(2);
    dup2(fd_, 2);
  }
  ~StderrCapture() {
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  std::string take() {
    fflush(stderr);
    off_t end = lseek(fd_, 0, SEEK_CUR);
    std::string text(static_cast<size_t>(end - pos_), '\0');
    if (!text.empty() && pread(fd_, text.data(), text.size(), pos_) != end - pos_) abort();
    pos_ = end;
    return text;
  }

 private:
  int fd_;
  int saved_;
  off_t pos_ = 0;
};

// The C library's parser, fully re-initialised for each vector.
class LibcSide {
 public:
  explicit LibcSide(const Vector &v) : v_(v) {
    for (const LongSpec &l : v.longs)
      table_.push_back(
          {l.name.c_str(), l.has_arg, l.flag_slot < 0 ? nullptr : &flags[l.flag_slot], l.val});
    table_.push_back({nullptr, 0, nullptr, 0});
    // The C library keeps optarg in hidden state and copies it out at the
    // end of every call; re-initialisation does not reset it. A first call
    // on an unknown long option clears it, and the globals get their
    // initial values.
    char prog[] = "prime", word[] = "--?";
    char *argv[] = {prog, word, nullptr};
    const struct option none[] = {{nullptr, 0, nullptr, 0}};
    ::opterr = 0;
    ::optind = 0;
    ::getopt_long(2, argv, "", none, nullptr);
    ::optind = 0;
    ::opterr = v.opterr;
    ::optarg = nullptr;
  }
  int call(int argc, char **argv, int *longind) {
    if (v_.use_long) return ::getopt_long(argc, argv, v_.optstring.c_str(), table_.data(), longind);
    return ::getopt(argc, argv, v_.optstring.c_str());
  }
  int &optind() { return ::optind; }
  const char *optarg() const { return ::optarg; }
  void scribble(char *arg) { ::optarg = arg; }
  int flags[kFlagSlots] = {-7, -7, -7};

 private:
  const Vector &v_;
  std::vector<struct option> table_;
};

// The tool's parser, a fresh one for each vector.
class OurSide {
 public:
  explicit OurSide(const Vector &v) : v_(v) {
    for (const LongSpec &l : v.longs)
      table_.push_back(
          {l.name.c_str(), l.has_arg, l.flag_slot < 0 ? nullptr : &flags[l.flag_slot], l.val});
    table_.push_back({nullptr, 0, nullptr, 0});
    parser_.opterr = v.opterr;
  }
  int call(int argc, char **argv, int *longind) {
    if (v_.use_long)
      return parser_.getopt_long(argc, argv, v_.optstring.c_str(), table_.data(), longind);
    return parser_.getopt(argc, argv, v_.optstring.c_str());
  }
  int &optind() { return parser_.optind; }
  const char *optarg() const { return parser_.optarg; }
  void scribble(char *arg) { parser_.optarg = arg; }
  int flags[kFlagSlots] = {-7, -7, -7};

 private:
  const Vector &v_;
  std::vector<qv::LongOption> table_;
  qv::OptParser parser_;
};

template <class Side>
Trace run(const Vector &v) {
  // The parser permutes the pointers in argv, never the words themselves,
  // so every pointer maps back to an original word and offset.
  std::vector<std::string> storage = v.words;
  const int argc = static_cast<int>(storage.size());
  std::vector<char *> argv;
  for (std::string &w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);

  auto word_of = [&](const char *p, int *offset) {
    for (int i = 0; i < argc; i++) {
      const char *w = storage[i].data();
      if (p >= w && p <= w + storage[i].size()) {
        if (offset) *offset = static_cast<int>(p - w);
        return i;
      }
    }
    return p == nullptr ? -1 : -2;  // -2: points outside every word
  };

  Side side(v);
  Trace trace;
  StderrCapture capture;
  const int max_calls = 3 * argc + 8;  // the moves can make a caller loop
  int ends = 0;
  for (int call = 0; call < max_calls; call++) {
    Step st;
    st.ret = side.call(argc, argv.data(), &st.longind);
    st.optind = side.optind();
    st.optarg_word = word_of(side.optarg(), &st.optarg_off);
    for (int i = 0; i < kFlagSlots; i++) st.flags[i] = side.flags[i];
    for (int i = 0; i < argc; i++) st.order.push_back(word_of(argv[i], nullptr));
    st.err = capture.take();

    int &optind = side.optind();
    Move m = call < static_cast<int>(v.moves.size()) ? v.moves[call] : Move::None;
    // Like the commands, the caller steps the index only once an argument
    // was taken: the parser is then between words. (Inside a cluster of
    // letters it goes on with the word it holds, whatever optind says.)
    if (st.ret != -1 && (side.optarg() != nullptr || m == Move::ReadArg)) {
      switch (m) {
        case Move::None:
        case Move::Scribble:
          break;
        case Move::ReadArg:
          if (optind >= 2 && optind - 1 < argc) st.read_word = word_of(argv[optind - 1], nullptr);
          break;
        case Move::Back:
          if (optind >= 2 && optind - 1 < argc) st.read_word = word_of(argv[--optind], nullptr);
          break;
        case Move::Back2:
          if (optind >= 3) optind -= 2;
          break;
        case Move::Forward1:
          if (optind + 1 <= argc) optind += 1;
          break;
        case Move::Forward2:
          if (optind + 2 <= argc) optind += 2;
          break;
        case Move::Restart:
          optind = 0;
          break;
        case Move::ForwardMany:
          optind = std::min(optind + 3 + call % 4, argc);
          break;
        case Move::BackForward:
          if (optind >= 2 && optind + 1 <= argc) {
            st.read_word = word_of(argv[optind - 1], nullptr);
            optind += 1;
          }
          break;
      }
    }
    if (m == Move::Scribble) side.scribble(argv[0]);
    st.optind_after_move = optind;
    trace.push_back(std::move(st));
    if (trace.back().ret == -1 && ends++ == (v.call_after_end ? 1 : 0)) break;
  }
  return trace;
}

// Returns an empty string when both traces agree, else the first difference.
std::string compare(const Vector &v, const Trace &libc, const Trace &ours) {
  for (size_t i = 0; i < libc.size() || i < ours.size(); i++) {
    if (i < libc.size() && i < ours.size() && libc[i] == ours[i]) continue;
    std::string s = describe(v) + "\n  differs at call " + std::to_string(i) + "\n  libc: ";
    s += i < libc.size() ? describe(libc[i], v) : "(no call)";
    s += "\n  ours: ";
    s += i < ours.size() ? describe(ours[i], v) : "(no call)";
    return s;
  }
  return "";
}

// Unsets POSIXLY_CORRECT for the scope, or sets it, and restores it after.
class PosixlyCorrect {
 public:
  explicit PosixlyCorrect(bool set) {
    const char *old = getenv("POSIXLY_CORRECT");
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (set)
      setenv("POSIXLY_CORRECT", "1", 1);
    else
      unsetenv("POSIXLY_CORRECT");
  }
  ~PosixlyCorrect() {
    if (had_)
      setenv("POSIXLY_CORRECT", old_.c_str(), 1);
    else
      unsetenv("POSIXLY_CORRECT");
  }

 private:
  bool had_;
  std::string old_;
};

std::string differential(const Vector &v, bool posixly_correct_for_ours) {
  Trace libc, ours;
  {
    PosixlyCorrect env(false);
    libc = run<LibcSide>(v);
  }
  {
    PosixlyCorrect env(posixly_correct_for_ours);
    ours = run<OurSide>(v);
  }
  return compare(v, libc, ours);
}

// ---- random vectors ----

// Few letters and names sharing prefixes, so that words hit them often and
// abbreviations collide.
constexpr char kOptLetters[] = "abcdxW-";
constexpr char kWordLetters[] = "abcdxWz:;?-+";
const char *const kNames[] = {"alpha", "alpine", "alps", "al",   "beta", "bet",
                              "color", "colour", "x",    "xylo", "W"};
const char *const kNonOptions[] = {"eth", "x", "1", "foo", "x--", "", "-", "a=b", "=x"};
const char *const kValues[] = {"", "v", "=w", "1=2", "-a"};
const int kVals[] = {'a', 'b', 'x', 'W', 0, 1, '?', ':', 300, -2};

std::string random_optstring(Rng &r) {
  std::string s;
  unsigned n = r.below(6);
  for (unsigned i = 0; i < n; i++) {
    char c = kOptLetters[r.below(sizeof kOptLetters - 1)];
    if (s.empty() && (c == '-' || c == '+')) c = 'a';  // leading, it would change the order
    s += c;
    if (r.chance(50)) s += ':';
  }
  return s;
}

std::vector<LongSpec> random_longs(Rng &r) {
  std::vector<LongSpec> t;
  unsigned n = r.below(6);
  for (unsigned i = 0; i < n; i++) {
    LongSpec l{r.pick(kNames), static_cast<int>(r.below(2)), -1, r.pick(kVals)};
    if (r.chance(20)) l.flag_slot = static_cast<int>(r.below(kFlagSlots));
    t.push_back(l);
    if (r.chance(15)) t.push_back(l);  // duplicate, same option
    if (r.chance(15)) {                // duplicate name, different option
      LongSpec d = l;
      if (r.chance(50))
        d.val = l.val + 1;
      else if (r.chance(50))
        d.has_arg = 1 - l.has_arg;
      else
        d.flag_slot = (l.flag_slot + 2) % (kFlagSlots + 1) - 1;
      t.push_back(d);
    }
  }
  return t;
}

std::string random_long_word(Rng &r) {
  std::string name = r.pick(kNames);
  std::string w = "--" + name.substr(0, r.below(static_cast<unsigned>(name.size()) + 1));
  if (w == "--" || r.chance(35)) w += "=" + std::string(r.pick(kValues));
  return w;
}

std::string random_word(Rng &r) {
  unsigned kind = r.below(100);
  if (kind < 25) return r.pick(kNonOptions);
  if (kind < 30) return "--";
  if (kind < 60) {
    std::string w = "-";
    unsigned n = 1 + r.below(3);
    for (unsigned i = 0; i < n; i++) w += kWordLetters[r.below(sizeof kWordLetters - 1)];
    if (r.chance(25)) w += r.pick(kValues);
    return w;
  }
  if (kind < 88) return random_long_word(r);
  if (kind < 92) return "---x";
  if (kind < 96) return "-W" + std::string(r.chance(50) ? r.pick(kNames) : "");
  return r.chance(50) ? "-\xe9" : "-a\xe9";  // a letter outside ASCII
}

Vector make_vector(uint64_t seed) {
  Rng r(seed);
  Vector v;
  v.seed = seed;
  v.optstring = random_optstring(r);
  v.use_long = r.chance(65);
  if (v.use_long) v.longs = random_longs(r);
  v.opterr = r.chance(80) ? 1 : 0;
  v.call_after_end = r.chance(10);
  v.words.push_back(r.chance(50) ? "quorvel" : "prog");
  // Long vectors with runs of non-options give the permutation blocks of
  // every length to swap.
  bool long_vector = r.chance(25);
  unsigned n = long_vector ? 8 + r.below(8) : r.below(9);
  for (unsigned i = 0; i < n; i++)
    v.words.push_back(long_vector && r.chance(40) ? r.pick(kNonOptions) : random_word(r));
  unsigned calls = 3 * static_cast<unsigned>(v.words.size()) + 8;
  for (unsigned i = 0; i < calls; i++) {
    unsigned m = r.below(41);
    v.moves.push_back(m < 24   ? Move::None
                      : m < 28 ? Move::ReadArg
                      : m < 32 ? Move::Back
                      : m < 33 ? Move::Back2
                      : m < 35 ? Move::Forward1
                      : m < 36 ? Move::Forward2
                      : m < 37 ? Move::ForwardMany
                      : m < 40 ? Move::BackForward
                               : Move::Restart);
  }
  // Drawn apart, so that the vectors stay as they were without it.
  Rng scribbles(seed ^ UINT64_C(0x5c5c5c5c5c5c5c5c));
  for (Move &m : v.moves)
    if (m == Move::None && scribbles.chance(8)) m = Move::Scribble;
  return v;
}

constexpr uint64_t kBaseSeed = UINT64_C(0x71756f7276656c00);
constexpr unsigned kRandomVectors = 6000;
constexpr unsigned kPosixlyCorrectVectors = 600;

TEST(OptParserDiff, RandomVectorsMatchTheCLibrary) {
  unsigned failures = 0;
  for (unsigned i = 0; i < kRandomVectors && failures < 5; i++) {
    Vector v = make_vector(kBaseSeed + i);
    std::string diff = differential(v, false);
    if (!diff.empty()) {
      ADD_FAILURE() << diff;
      failures++;
    }
  }
}

// The tool's parser never looks at the environment: with POSIXLY_CORRECT
// set it still permutes exactly as the C library does without it.
TEST(OptParserDiff, PosixlyCorrectChangesNothing) {
  unsigned failures = 0;
  for (unsigned i = 0; i < kPosixlyCorrectVectors && failures < 5; i++) {
    Vector v = make_vector(kBaseSeed + kRandomVectors + i);
    std::string diff = differential(v, true);
    if (!diff.empty()) {
      ADD_FAILURE() << diff;
      failures++;
    }
  }

  // The C library does read the variable, so the comparison above is not
  // vacuous: it stops at the subcommand word.
  Vector eth{.optstring = "A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H:F:",
             .words = {"quorvel", "eth", "-I", "1"}};
  Trace with, without;
  {
    PosixlyCorrect env(true);
    with = run<LibcSide>(eth);
  }
  {
    PosixlyCorrect env(false);
    without = run<LibcSide>(eth);
  }
  ASSERT_FALSE(with.empty());
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(with[0].ret, -1);
  EXPECT_EQ(without[0].ret, 'I');
}

// ---- the tool's own shapes ----

constexpr const char kEthShort[] = "A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H:F:";
constexpr const char kEthLong[] = "A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H";

std::vector<LongSpec> eth_longs() {
  const struct {
    const char *name;
    int has_arg;
    char letter;
  } table[] = {{"sys_init", 0, 'A'},       {"sys_uninit", 0, 'U'},     {"sys_set", 1, 'D'},
               {"sys_get", 0, 'I'},        {"ppa_add", 1, 'R'},        {"ppa_del", 1, 'G'},
               {"ppa_init", 0, 'S'},       {"ppa_uninit", 0, 'P'},     {"ppa_enable", 1, 'T'},
               {"rmon_get", 1, 'J'},       {"set_portstatus", 1, 'L'}, {"set_rate", 1, 'N'},
               {"set_duplex", 1, 'O'},     {"get_portstatus", 1, 'X'}, {"get_rate", 1, 'Y'},
               {"get_duplex", 1, 'Z'},     {"get_portid", 1, 'B'},     {"get_linkstatus", 1, 'E'},
               {"set_linkstatus", 1, 'H'}, {"port_mirror", 1, 'M'},    {"ppa_cfg", 1, 'F'}};
  std::vector<LongSpec> t;
  for (const auto &e : table) t.push_back({e.name, e.has_arg, -1, e.letter});
  return t;
}

std::vector<LongSpec> cpu_longs() {
  return {{"cpu_init", 0, -1, 'i'}, {"cpu_uninit", 0, -1, 'u'}, {"cpu_get", 0, -1, 'g'}};
}

struct Shape {
  const char *label;
  Vector v;
  // Expected results of our parser, call by call (the C library is checked
  // against it by the differential comparison).
  std::vector<int> rets{};
  std::string err{};  // everything written on standard error
};

TEST(OptParserDiff, ToolShapes) {
  using M = Move;
  const Shape shapes[] = {
      {"eth -I 1 -X 2",
       {.optstring = kEthShort, .words = {"quorvel", "eth", "-I", "1", "-X", "2"}},
       {'I', 'X', -1}},
      // Each command steps back to its argument word and leaves the index there.
      {"eth -I 1 -X 2, stepping back",
       {.optstring = kEthShort,
        .words = {"quorvel", "eth", "-I", "1", "-X", "2"},
        .moves = {M::Back, M::Back}},
       {'I', 'X', -1}},
      // -N reads the argument and the next word, -D seven words.
      {"eth -N 2 10 -D 3 0 0 0 0 0 0 -X 4",
       {.optstring = kEthShort,
        .words = {"quorvel", "eth", "-N", "2", "10", "-D", "3", "0", "0", "0", "0", "0", "0", "-X",
                  "4"},
        .moves = {M::BackForward, M::Back, M::Back}},
       {'N', 'D', 'X', -1}},
      {"eth -A1 (glued)",
       {.optstring = kEthShort, .words = {"quorvel", "eth", "-A1"}, .moves = {M::ReadArg}},
       {'A', -1}},
      {"eth x-- -A 1",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "x--", "-A", "1"}},
       {'A', -1}},
      {"eth --set_rate portid=2 rate=10",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--set_rate", "portid=2", "rate=10"}},
       {'N', -1}},
      {"eth --get_rate (missing argument)",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--get_rate"}},
       {'?', -1},
       "quorvel: option '--get_rate' requires an argument\n"},
      {"eth --bogus x",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--bogus", "x"}},
       {'?', -1},
       "quorvel: unrecognized option '--bogus'\n"},
      {"eth --ppa (ambiguous)",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--ppa"}},
       {'?', -1},
       "quorvel: option '--ppa' is ambiguous; possibilities: '--ppa_add' '--ppa_del' "
       "'--ppa_init' '--ppa_uninit' '--ppa_enable' '--ppa_cfg'\n"},
      {"eth --sys_init=1",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--sys_init=1"}},
       {'?', -1},
       "quorvel: option '--sys_init' doesn't allow an argument\n"},
      {"eth --",
       {.optstring = kEthLong,
        .use_long = true,
        .longs = eth_longs(),
        .words = {"quorvel", "eth", "--"}},
       {-1}},
      {"eth -q 1",
       {.optstring = kEthShort, .words = {"quorvel", "eth", "-q", "1"}},
       {'?', -1},
       "quorvel: invalid option -- 'q'\n"},
      {"eth -A",
       {.optstring = kEthShort, .words = {"quorvel", "eth", "-A"}},
       {'?', -1},
       "quorvel: option requires an argument -- 'A'\n"},
      {"led -T 1 -L 5",
       {.optstring = "T:L:D:I:M:B:N:P:",
        .words = {"quorvel", "led", "-T", "1", "-L", "5"},
        .opterr = 0},
       {'T', 'L', -1}},
      {"led -Z 1 (silent)",
       {.optstring = "T:L:D:I:M:B:N:P:", .words = {"quorvel", "led", "-Z", "1"}, .opterr = 0},
       {'?', -1}},
      {"interface -I 2 -S1",
       {.optstring = "I:S:", .words = {"quorvel", "interface", "-I", "2", "-S1"}, .opterr = 0},
       {'I', 'S', -1}},
      {"cpu -G 1 CPUCycles",
       {.optstring = "I:U:G",
        .use_long = true,
        .longs = cpu_longs(),
        .words = {"quorvel", "cpu", "-G", "1", "CPUCycles"}},
       {'G', -1}},
      {"cpu --cpu (ambiguous)",
       {.optstring = "I:U:G",
        .use_long = true,
        .longs = cpu_longs(),
        .words = {"quorvel", "cpu", "--cpu"}},
       {'?', -1},
       "quorvel: option '--cpu' is ambiguous; possibilities: '--cpu_init' '--cpu_uninit' "
       "'--cpu_get'\n"},
      {"cpu -I",
       {.optstring = "I:U:G",
        .use_long = true,
        .longs = cpu_longs(),
        .words = {"quorvel", "cpu", "-I"}},
       {'?', -1},
       "quorvel: option requires an argument -- 'I'\n"},
  };

  for (const Shape &shape : shapes) {
    SCOPED_TRACE(shape.label);
    EXPECT_EQ(differential(shape.v, false), "");
    Trace ours = run<OurSide>(shape.v);
    std::vector<int> rets;
    std::string err;
    for (const Step &st : ours) {
      rets.push_back(st.ret);
      err += st.err;
    }
    EXPECT_EQ(rets, shape.rets);
    EXPECT_EQ(err, shape.err);
  }
}

// optarg is set afresh by every call: whatever the caller wrote into it is
// replaced, by null where the option took no argument.
TEST(OptParserDiff, OptargComesFromEveryCall) {
  using M = Move;
  Vector v{.optstring = kEthShort,
           .words = {"quorvel", "eth", "-I", "1", "-q", "-X", "2"},
           .opterr = 0,
           .moves = {M::Scribble, M::Scribble, M::Scribble}};
  EXPECT_EQ(differential(v, false), "");
  Trace ours = run<OurSide>(v);
  std::vector<int> rets, optargs;
  for (const Step &st : ours) {
    rets.push_back(st.ret);
    optargs.push_back(st.optarg_word);
  }
  EXPECT_EQ(rets, (std::vector<int>{'I', '?', 'X', -1}));
  EXPECT_EQ(optargs, (std::vector<int>{3, -1, 6, -1}));
}

// The long syntax reads its parameters at fixed positions after the one
// call: the parser must not have moved them yet.
TEST(OptParserDiff, LongSyntaxLeavesParameterWordsInPlace) {
  char w0[] = "quorvel", w1[] = "eth", w2[] = "--set_rate", w3[] = "portid=2", w4[] = "rate=10";
  char *argv[] = {w0, w1, w2, w3, w4, nullptr};
  std::vector<LongSpec> longs = eth_longs();
  std::vector<qv::LongOption> table;
  for (const LongSpec &l : longs) table.push_back({l.name.c_str(), l.has_arg, nullptr, l.val});
  table.push_back({nullptr, 0, nullptr, 0});
  qv::OptParser p;
  int longind = -1;
  EXPECT_EQ(p.getopt_long(5, argv, kEthLong, table.data(), &longind), 'N');
  EXPECT_EQ(longind, 11);
  EXPECT_EQ(p.optarg, w3);
  EXPECT_EQ(p.optind, 4);
  EXPECT_EQ(argv[1], w1);
  EXPECT_EQ(argv[3], w3);
  EXPECT_EQ(argv[4], w4);
}

}  // namespace
