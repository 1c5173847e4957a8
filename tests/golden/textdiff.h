// Readable differences between an expected and an actual text, for the
// golden runner's failure messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace golden {

// Splits a text into lines; each line keeps its '\n', so a last line
// without one stays visible as such.
std::vector<std::string> split_lines(std::string_view text);

// A text written as a C string literal: tabs, newlines, trailing spaces
// (inside the quotes) and other control bytes can all be seen.
std::string quote(std::string_view text);

// Line-by-line difference of two line lists, one quoted line per row,
// marked "-" when only expected, "+" when only actual, blank when in both.
std::string diff_lines(const std::vector<std::string> &expected,
                       const std::vector<std::string> &actual);

}  // namespace golden
