#include "common/optparse.h"

#include <stdio.h>
#include <string.h>

namespace qv {

namespace {

bool is_nonoption(const char *word) { return word[0] != '-' || word[1] == '\0'; }

}  // namespace

// Moves the block of non-options [first_nonopt_, last_nonopt_) behind the
// options [last_nonopt_, optind) that followed it, by swapping the shorter
// block into place, so that the options end up first.
void OptParser::exchange(char **argv) {
  int bottom = first_nonopt_;
  int middle = last_nonopt_;
  int top = optind;

  while (top > middle && middle > bottom) {
    if (top - middle > middle - bottom) {
      int len = middle - bottom;
      for (int i = 0; i < len; i++) {
        char *tmp = argv[bottom + i];
        argv[bottom + i] = argv[top - (middle - bottom) + i];
        argv[top - (middle - bottom) + i] = tmp;
      }
      top -= len;
    } else {
      int len = top - middle;
      for (int i = 0; i < len; i++) {
        char *tmp = argv[bottom + i];
        argv[bottom + i] = argv[middle + i];
        argv[middle + i] = tmp;
      }
      bottom += len;
    }
  }
  first_nonopt_ += optind - last_nonopt_;
  last_nonopt_ = optind;
}

int OptParser::long_option(int argc, char **argv, const char *optstring, const LongOption *longopts,
                           int *longind, bool print_errors, const char *prefix) {
  char *nameend = nextchar_;
  while (*nameend && *nameend != '=') nameend++;
  size_t namelen = nameend - nextchar_;

  const LongOption *found = nullptr;
  int n_options = 0;
  int index = 0;
  for (const LongOption *p = longopts; p->name; p++, n_options++) {
    if (!strncmp(p->name, nextchar_, namelen) && namelen == strlen(p->name)) {
      found = p;
      index = n_options;
      break;
    }
  }

  if (!found) {
    // No exact match: a unique abbreviation will do. Options that differ
    // from the first candidate make the abbreviation ambiguous.
    bool ambiguous = false;
    int first = -1;
    int i = 0;
    for (const LongOption *p = longopts; p->name; p++, i++) {
      if (strncmp(p->name, nextchar_, namelen)) continue;
      if (!found) {
        found = p;
        first = i;
      } else if (found->has_arg != p->has_arg || found->flag != p->flag || found->val != p->val) {
        ambiguous = true;
      }
    }
    if (ambiguous) {
      if (print_errors) {
        fprintf(stderr, "%s: option '%s%s' is ambiguous; possibilities:", argv[0], prefix,
                nextchar_);
        i = 0;
        for (const LongOption *p = longopts; p->name; p++, i++) {
          if (i == first ||
              (i > first && !strncmp(p->name, nextchar_, namelen) &&
               (found->has_arg != p->has_arg || found->flag != p->flag || found->val != p->val)))
            fprintf(stderr, " '%s%s'", prefix, p->name);
        }
        fprintf(stderr, "\n");
      }
      nextchar_ += strlen(nextchar_);
      optind++;
      optopt_ = 0;
      return '?';
    }
    index = first;
  }

  if (!found) {
    if (print_errors)
      fprintf(stderr, "%s: unrecognized option '%s%s'\n", argv[0], prefix, nextchar_);
    nextchar_ = nullptr;
    optind++;
    optopt_ = 0;
    return '?';
  }

  optind++;
  nextchar_ = nullptr;
  if (*nameend) {
    if (found->has_arg) {
      optarg_ = nameend + 1;
    } else {
      if (print_errors)
        fprintf(stderr, "%s: option '%s%s' doesn't allow an argument\n", argv[0], prefix,
                found->name);
      optopt_ = found->val;
      return '?';
    }
  } else if (found->has_arg == required_argument) {
    if (optind < argc) {
      optarg_ = argv[optind++];
    } else {
      if (print_errors)
        fprintf(stderr, "%s: option '%s%s' requires an argument\n", argv[0], prefix, found->name);
      optopt_ = found->val;
      return optstring[0] == ':' ? ':' : '?';
    }
  }

  if (longind) *longind = index;
  if (found->flag) {
    *found->flag = found->val;
    return 0;
  }
  return found->val;
}

int OptParser::scan(int argc, char **argv, const char *optstring, const LongOption *longopts,
                    int *longind) {
  bool print_errors = opterr != 0;

  if (argc < 1) return -1;
  optarg_ = nullptr;

  if (optind == 0 || !initialized_) {
    if (optind == 0) optind = 1;
    first_nonopt_ = last_nonopt_ = optind;
    nextchar_ = nullptr;
    if (optstring[0] == '-') {
      ordering_ = ReturnInOrder;
      optstring++;
    } else if (optstring[0] == '+') {
      ordering_ = RequireOrder;
      optstring++;
    } else {
      ordering_ = Permute;
    }
    initialized_ = true;
  } else if (optstring[0] == '-' || optstring[0] == '+') {
    optstring++;
  }
  if (optstring[0] == ':') print_errors = false;

  if (nextchar_ == nullptr || *nextchar_ == '\0') {
    // Advance to the next word. The caller may have moved optind back.
    if (last_nonopt_ > optind) last_nonopt_ = optind;
    if (first_nonopt_ > optind) first_nonopt_ = optind;

    if (ordering_ == Permute) {
      if (first_nonopt_ != last_nonopt_ && last_nonopt_ != optind)
        exchange(argv);
      else if (last_nonopt_ != optind)
        first_nonopt_ = optind;
      while (optind < argc && is_nonoption(argv[optind])) optind++;
      last_nonopt_ = optind;
    }

    // "--" ends the options; whatever follows is left as non-options.
    if (optind != argc && !strcmp(argv[optind], "--")) {
      optind++;
      if (first_nonopt_ != last_nonopt_ && last_nonopt_ != optind)
        exchange(argv);
      else if (first_nonopt_ == last_nonopt_)
        first_nonopt_ = optind;
      last_nonopt_ = argc;
      optind = argc;
    }

    if (optind == argc) {
      if (first_nonopt_ != last_nonopt_) optind = first_nonopt_;
      return -1;
    }

    if (is_nonoption(argv[optind])) {
      if (ordering_ == RequireOrder) return -1;
      optarg_ = argv[optind++];
      return 1;
    }

    if (longopts && argv[optind][1] == '-') {
      nextchar_ = argv[optind] + 2;
      return long_option(argc, argv, optstring, longopts, longind, print_errors, "--");
    }
    nextchar_ = argv[optind] + 1;
  }

  char c = *nextchar_++;
  const char *entry = strchr(optstring, c);

  // optind moves on once the last letter of a word is taken.
  if (*nextchar_ == '\0') ++optind;

  if (entry == nullptr || c == ':' || c == ';') {
    if (print_errors) fprintf(stderr, "%s: invalid option -- '%c'\n", argv[0], c);
    optopt_ = c;
    return '?';
  }

  if (entry[0] == 'W' && entry[1] == ';' && longopts != nullptr) {
    // "-W foo" stands for "--foo".
    if (*nextchar_ != '\0') {
      optarg_ = nextchar_;
    } else if (optind == argc) {
      if (print_errors) fprintf(stderr, "%s: option requires an argument -- '%c'\n", argv[0], c);
      optopt_ = c;
      return optstring[0] == ':' ? ':' : '?';
    } else {
      optarg_ = argv[optind];
    }
    nextchar_ = optarg_;
    optarg_ = nullptr;
    return long_option(argc, argv, optstring, longopts, longind, print_errors, "-W ");
  }

  if (entry[1] == ':') {
    if (entry[2] == ':') {
      // Optional argument: only in the same word.
      if (*nextchar_ != '\0') {
        optarg_ = nextchar_;
        optind++;
      } else {
        optarg_ = nullptr;
      }
      nextchar_ = nullptr;
    } else {
      if (*nextchar_ != '\0') {
        optarg_ = nextchar_;
        optind++;
      } else if (optind == argc) {
        if (print_errors) fprintf(stderr, "%s: option requires an argument -- '%c'\n", argv[0], c);
        optopt_ = c;
        c = optstring[0] == ':' ? ':' : '?';
      } else {
        optarg_ = argv[optind++];
      }
      nextchar_ = nullptr;
    }
  }
  return c;
}

int OptParser::getopt(int argc, char **argv, const char *optstring) {
  return getopt_long(argc, argv, optstring, nullptr, nullptr);
}

int OptParser::getopt_long(int argc, char **argv, const char *optstring, const LongOption *longopts,
                           int *longind) {
  int c = scan(argc, argv, optstring, longopts, longind);
  optopt = optopt_;
  optarg = optarg_;
  return c;
}

}  // namespace qv
