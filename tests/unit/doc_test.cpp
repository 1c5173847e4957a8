// The manual page and the bash completion against the tool's own option
// tables (main/option_list.h): every subcommand word and every option must
// be documented and completed, and neither may name an option that the
// tables do not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main/option_list.h"

namespace {

// One spelling of one option: a table entry with both a letter and a long name becomes two of
// these, so each spelling is checked by itself.
struct Option {
  std::string subcommand;
  std::string word;  // "-X" or "--long_name"; empty for the subcommand word itself
};

std::vector<Option> table_options() {
  std::vector<Option> options;
  qv::list_options(
      [](const qv::ListedOption &o, void *context) {
        // The lambda captures nothing, so the vector it fills reaches it through the context
        // pointer passed as the last argument.
        auto *list = static_cast<std::vector<Option> *>(context);
        if (o.letter) list->push_back({o.subcommand, std::string("-") + o.letter});
        if (o.long_name) list->push_back({o.subcommand, std::string("--") + o.long_name});
        // An entry with neither spelling stands for the subcommand itself. Its empty word is what
        // subcommands() selects by and options_of() leaves out.
        if (!o.letter && !o.long_name) list->push_back({o.subcommand, ""});
      },
      &options);
  return options;
}

// Keeps the order in which the tables list the subcommands; the test of the completion's first
// words compares against that order.
std::vector<std::string> subcommands() {
  std::vector<std::string> words;
  for (const Option &o : table_options())
    if (o.word.empty()) words.push_back(o.subcommand);
  return words;
}

std::vector<std::string> options_of(const std::string &subcommand) {
  std::vector<std::string> words;
  for (const Option &o : table_options())
    if (o.subcommand == subcommand && !o.word.empty()) words.push_back(o.word);
  return words;
}

std::vector<std::string> read_lines(const char *path) {
  std::ifstream in(path);
  // ASSERT_TRUE would not compile in a function that returns a value, so an unreadable file is
  // recorded as a failure and comes back as no lines.
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, which a plain char above 0x7f can be,
  // hence the cast.
  for (char &c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// The underscore belongs to a name, as in "set_rate"; a hyphen or backslash ends it.
bool is_name_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The options a roff text names: "\-X" and "\-\-long_name", as whole words.
std::set<std::string> roff_options(const std::string &text) {
  std::set<std::string> found;
  // The search resumes one character on, so "\-\-json" is hit at 0 and again at 2.
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at + 1)) {
    // The test for at >= 2 comes first because at - 2 would wrap around and compare() would throw.
    if (at >= 2 && text.compare(at - 2, 2, "\\-") == 0) continue;  // the second of "\-\-"
    bool is_long = text.compare(at + 2, 2, "\\-") == 0;
    size_t name = at + (is_long ? 4 : 2);
    size_t end = name;
    while (end < text.size() && is_name_char(text[end])) end++;
    // A dash with no name behind it, such as one before a blank, is no option.
    if (end == name) continue;
    if (!is_long && end != name + 1) continue;  // a word such as "\-1", not a letter
    found.insert((is_long ? "--" : "-") + text.substr(name, end - name));
  }
  return found;
}

// The lines of the page's section `.SH <title>`, up to the next .SH.
std::vector<std::string> page_section(const std::vector<std::string> &page,
                                      const std::string &title) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string &line : page) {
    if (line.rfind(".SH", 0) == 0) {
      std::string heading = line.substr(3);
      // With quotes and leading blanks gone, `.SH "ETH OPTIONS"` and `.SH ETH OPTIONS` both match
      // the title.
      heading.erase(std::remove(heading.begin(), heading.end(), '"'), heading.end());
      heading.erase(0, heading.find_first_not_of(' '));
      // Each heading decides anew, so the next section with another title ends the collecting.
      inside = heading == title;
      continue;
    }
    if (inside) section.push_back(line);
  }
  EXPECT_FALSE(section.empty()) << "no section .SH " << title << " in " << QUORVEL_MANUAL_PAGE;
  return section;
}

// The tag lines of a section: the line after each .TP or .TQ.
std::string tag_lines(const std::vector<std::string> &section) {
  std::string tags;
  // Writing the bound as i + 1 keeps an empty section from wrapping size() - 1, and a macro on the
  // last line has no tag to take. The macro must be alone on its line: ".TP 8" is not matched.
  for (size_t i = 0; i + 1 < section.size(); i++)
    if (section[i] == ".TP" || section[i] == ".TQ") tags += section[i + 1] + "\n";
  return tags;
}

TEST(ManualPage, EveryOptionHasAnItemInItsSubcommandsSection) {
  std::vector<std::string> page = read_lines(QUORVEL_MANUAL_PAGE);
  // Guards against an empty table, with which the loops below would pass without checking
  // anything. The number has to follow when a subcommand is added or removed.
  ASSERT_EQ(subcommands().size(), 4u);
  for (const std::string &sub : subcommands()) {
    // Only tag lines count, so an option merely mentioned in running text is not taken as
    // documented.
    std::set<std::string> documented =
        roff_options(tag_lines(page_section(page, upper(sub) + " OPTIONS")));
    std::vector<std::string> options = options_of(sub);
    ASSERT_FALSE(options.empty()) << sub;
    for (const std::string &option : options)
      EXPECT_TRUE(documented.count(option))
          << "quorvel " << sub << " " << option << " has no .TP item in " << QUORVEL_MANUAL_PAGE;
    for (const std::string &option : documented)
      EXPECT_NE(std::find(options.begin(), options.end(), option), options.end())
          << QUORVEL_MANUAL_PAGE << " documents quorvel " << sub << " " << option
          << ", which the option tables do not hold";
  }
}

TEST(ManualPage, EverySubcommandIsInTheSynopsisAndTheDescription) {
  std::vector<std::string> page = read_lines(QUORVEL_MANUAL_PAGE);
  std::vector<std::string> synopsis = page_section(page, "SYNOPSIS");
  std::string described = tag_lines(page_section(page, "DESCRIPTION"));
  for (const std::string &sub : subcommands()) {
    // The whole line must be equal: a synopsis line with anything after the subcommand word does
    // not match.
    EXPECT_NE(std::find(synopsis.begin(), synopsis.end(), ".B quorvel " + sub), synopsis.end())
        << "no synopsis line for " << sub;
    // tag_lines() ends each tag with a newline; including it here keeps a longer word that starts
    // with the subcommand from matching.
    EXPECT_NE(described.find(".B " + sub + "\n"), std::string::npos)
        << "no description item for " << sub;
  }
}

// The words of the completion's case arm `<label>)` in _quorvel_options, up
// to its ";;".
std::vector<std::string> completion_arm(const std::string &label) {
  std::vector<std::string> lines = read_lines(QUORVEL_COMPLETION);
  auto start = std::find_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return l == "_quorvel_options()"; });
  EXPECT_NE(start, lines.end()) << "no _quorvel_options in " << QUORVEL_COMPLETION;
  std::string text;
  bool inside = false;
  // A "}" in the first column ends the function, so arms of later functions are not searched. If
  // the function was not found, start is the end and the loop does not run.
  for (auto it = start; it != lines.end() && *it != "}"; ++it) {
    std::string line = *it;
    line.erase(0, line.find_first_not_of(' '));
    if (!inside && line.rfind(label + ")", 0) == 0) {
      inside = true;
      // Drops the label and its ")", keeping words that follow on the same line.
      line.erase(0, label.size() + 1);
    }
    if (!inside) continue;
    size_t end = line.find(";;");
    // Without ";;" end is npos and substr takes the whole line. The added blank keeps the last
    // word of one line apart from the first of the next.
    text += line.substr(0, end) + " ";
    if (end != std::string::npos) break;
  }
  EXPECT_TRUE(inside) << "no case arm " << label << ") in " << QUORVEL_COMPLETION;
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    // For example, `options='-T --json'` splits into `options='-T` and `--json'`; removing the
    // eight characters of "options=" and then the quotes leaves "-T" and "--json".
    if (word.rfind("options=", 0) == 0) word.erase(0, 8);
    word.erase(std::remove(word.begin(), word.end(), '\''), word.end());
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

TEST(Completion, OffersEveryOptionOfTheTablesAndNoOther) {
  for (const std::string &sub : subcommands()) {
    std::vector<std::string> completed = completion_arm(sub);
    std::vector<std::string> options = options_of(sub);
    for (const std::string &option : options)
      EXPECT_NE(std::find(completed.begin(), completed.end(), option), completed.end())
          << QUORVEL_COMPLETION << " does not complete quorvel " << sub << " " << option;
    // Every word left in the arm has to be an option, so any other shell text placed there fails
    // here too.
    for (const std::string &word : completed)
      EXPECT_NE(std::find(options.begin(), options.end(), word), options.end())
          << QUORVEL_COMPLETION << " completes quorvel " << sub << " " << word
          << ", which the option tables do not hold";
  }
}

TEST(Completion, FirstWordsAreTheSubcommandsInTheToolsOrder) {
  // The completion picks the subcommand of a leading part ("e") by this
  // order, as the tool does; the words that begin with "-" follow them.
  std::vector<std::string> first = completion_arm("''");
  std::vector<std::string> words;
  for (const std::string &w : first)
    if (w[0] != '-') words.push_back(w);
  // Comparing whole vectors makes a missing, extra, repeated or moved word fail.
  EXPECT_EQ(words, subcommands());
}

}  // namespace
