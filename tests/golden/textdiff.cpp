/*
 * Turns two texts into a readable line difference: the texts are split with their newlines kept,
 * the line lists are aligned on a longest common subsequence, and each line is printed quoted.
 * Because the newline stays in the line, a missing final one counts as a difference and shows up
 * in the quotes.
 */
#include "textdiff.h"

#include <algorithm>
#include <cstdio>

namespace golden {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    size_t len = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(0, len));
    text.remove_prefix(len);
  }
  return lines;
}

std::string quote(std::string_view text) {
  std::string q = "\"";
  // Unsigned, so that a byte such as 0xc3 passes the range test below and prints as \xc3 instead
  // of a sign-extended value.
  for (unsigned char ch : text) {
    switch (ch) {
      case '\n':
        q += "\\n";
        break;
      case '\t':
        q += "\\t";
        break;
      case '\r':
        q += "\\r";
        break;
      case '"':
        q += "\\\"";
        break;
      case '\\':
        q += "\\\\";
        break;
      default:
        if (ch < 0x20 || ch >= 0x7f) {
          char hex[8];
          snprintf(hex, sizeof hex, "\\x%02x", ch);
          q += hex;
        } else {
          q += static_cast<char>(ch);
        }
    }
  }
  q += '"';
  return q;
}

std::string diff_lines(const std::vector<std::string> &expected,
                       const std::vector<std::string> &actual) {
  // Longest common subsequence by dynamic programming; the texts compared
  // here are a few hundred lines at most.
  const size_t n = expected.size(), m = actual.size();
  std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
  // lcs[i][j] is the common length of the tails from i and j, so filling runs backwards from the
  // zero border.
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[i][j] =
          expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::string out;
  size_t i = 0, j = 0;
  // On a tie the expected line goes first: "a" against "b" prints "-" and then "+".
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      out += "    " + quote(expected[i++]) + "\n";
      j++;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      out += "  - " + quote(expected[i++]) + "\n";
    } else {
      out += "  + " + quote(actual[j++]) + "\n";
    }
  }
  return out;
}

}  // namespace golden
