// Option values that may be given by name: the help screens of led and
// interface list the names of the values beside their numbers
// ("HEARTBEAT = 4"), so a user types either.
#pragma once

#include <stdint.h>

namespace qv {

// Reads `word` as the value of an option whose help text `names` lists
// pairs "NAME = number": a word that is one of the names, regardless of
// case, gives its number; any other word is read as atoi32 reads it.
// `unread` becomes `word` when that read it as 0 for lack of digits, null
// otherwise.
int32_t named_value(const char *word, const char *names, const char *&unread);

// JSON mode: the command's "warning", when it has one: the messages kept
// since `from` (a count of bytes kept, as json::kept tells it; ~0: none),
// then one for each of the `n` words of `unread` that is not null, which
// gave the value of option `letters[i]` as 0. The plain mode prints nothing.
void warn_unread(unsigned long from, const char *letters, const char *const *unread, unsigned n);

}  // namespace qv
