#include "common/optparse.h"

#include <stddef.h>
#include <stdio.h>

// Diagnostics go to file descriptor 2 through dprintf, as an unbuffered
// stderr writes them; the stderr stream itself is not used (its address
// would be one more symbol to look up when the tool is loaded).

namespace qv {

namespace {

// Whether `name` begins with the `n` bytes at `text`, none of them NUL.
bool begins_with(const char *name, const char *text, size_t n) {
  size_t i = 0;
  while (i < n && name[i] == text[i]) i++;
  return i == n;
}

}  // namespace

OptParser parser;

// Moves the block of non-options [first_nonopt_, last_nonopt_) behind the
// options [last_nonopt_, optind) that followed it, each block keeping its
// order, so that the options end up first: each option in turn is swapped
// down past the non-options. With no non-options, or no options after
// them, nothing moves and the block simply ends at optind. The caller may
// have moved optind back into the block or before it.
void OptParser::exchange(char **argv) {
  if (last_nonopt_ > optind) last_nonopt_ = optind;
  if (first_nonopt_ > optind) first_nonopt_ = optind;
  int bottom = first_nonopt_;
  for (int i = last_nonopt_; i < optind; i++, bottom++) {
    for (int j = i; j > bottom; j--) {
      char *word = argv[j];
      argv[j] = argv[j - 1];
      argv[j - 1] = word;
    }
  }
  first_nonopt_ = bottom;
  last_nonopt_ = optind;
}

int OptParser::getopt_long(int argc, char **argv, const char *optstring, const LongOption *longopts,
                           int *longind) {
  optarg = nullptr;

  // optind 0 starts over on the words as they are now.
  if (optind == 0) {
    optind = first_nonopt_ = last_nonopt_ = 1;
    nextchar_ = nullptr;
  }

  if (nextchar_ == nullptr || *nextchar_ == '\0') {
    // Advance to the next option word, behind the non-options before it.
    exchange(argv);
    // A word that is not an option: "-" alone, or not beginning with '-'.
    while (optind < argc && (argv[optind][0] != '-' || argv[optind][1] == '\0')) optind++;
    last_nonopt_ = optind;

    // "--" ends the options; whatever follows is left as non-options.
    if (optind < argc && argv[optind][1] == '-' && argv[optind][2] == '\0') {
      optind++;
      exchange(argv);
      last_nonopt_ = optind = argc;
    }

    if (optind >= argc) {
      if (first_nonopt_ != last_nonopt_) optind = first_nonopt_;
      return -1;
    }

    if (longopts && argv[optind][1] == '-') {
      // A long option: the parser moves on to the next word whatever it finds.
      nextchar_ = argv[optind] + 2;
      const char *prefix = "--";
      bool print_errors = opterr != 0;
      char *nameend = nextchar_;
      while (*nameend && *nameend != '=') nameend++;
      size_t namelen = nameend - nextchar_;
      optind++;

      // An exact match wins; else a unique abbreviation will do. Options that
      // differ from the first candidate make the abbreviation ambiguous.
      auto differs = [](const LongOption *a, const LongOption *b) {
        return a->has_arg != b->has_arg || a->flag != b->flag || a->val != b->val;
      };

      const LongOption *found = nullptr;
      bool ambiguous = false;
      for (const LongOption *p = longopts; p->name; p++) {
        if (!begins_with(p->name, nextchar_, namelen)) continue;
        if (p->name[namelen] == '\0') {
          found = p;
          ambiguous = false;
          break;
        }
        if (!found)
          found = p;
        else if (differs(found, p))
          ambiguous = true;
      }

      int c = '?';
      if (ambiguous) {
        if (print_errors) {
          dprintf(2, "%s: option '%s%s' is ambiguous; possibilities:", argv[0], prefix, nextchar_);
          for (const LongOption *p = longopts; p->name; p++) {
            if (begins_with(p->name, nextchar_, namelen) && (p == found || differs(found, p)))
              dprintf(2, " '%s%s'", prefix, p->name);
          }
          dprintf(2, "\n");
        }
      } else if (!found) {
        if (print_errors)
          dprintf(2, "%s: unrecognized option '%s%s'\n", argv[0], prefix, nextchar_);
      } else if (*nameend && !found->has_arg) {
        if (print_errors)
          dprintf(2, "%s: option '%s%s' doesn't allow an argument\n", argv[0], prefix, found->name);
      } else if (!*nameend && found->has_arg && optind >= argc) {
        if (print_errors)
          dprintf(2, "%s: option '%s%s' requires an argument\n", argv[0], prefix, found->name);
      } else {
        if (*nameend)
          optarg = nameend + 1;
        else if (found->has_arg)
          optarg = argv[optind++];
        if (longind) *longind = static_cast<int>(found - longopts);
        c = found->val;
        if (found->flag) {
          *found->flag = c;
          c = 0;
        }
      }
      nextchar_ = nullptr;
      return c;
    }
    nextchar_ = argv[optind] + 1;
  }

  char c = *nextchar_++;
  const char *entry = optstring;
  while (*entry != '\0' && *entry != c) entry++;

  // optind moves on once the last letter of a word is taken.
  if (*nextchar_ == '\0') ++optind;

  bool print_errors = opterr != 0;
  if (*entry == '\0' || c == ':') {
    if (print_errors) dprintf(2, "%s: invalid option -- '%c'\n", argv[0], c);
    return '?';
  }

  if (entry[1] == ':') {
    if (*nextchar_ != '\0') {
      optarg = nextchar_;
      optind++;
    } else if (optind == argc) {
      if (print_errors) dprintf(2, "%s: option requires an argument -- '%c'\n", argv[0], c);
      c = '?';
    } else {
      optarg = argv[optind++];
    }
    nextchar_ = nullptr;
  }
  return c;
}

}  // namespace qv
