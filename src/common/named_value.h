// Option values that may be given by name: the help screens of led and
// interface list the names of the values beside their numbers
// ("HEARTBEAT = 4"), so a user types either.
#pragma once

#include <stdint.h>

namespace qv {

// Reads `word` as the value of an option whose help text `names` lists
// pairs "NAME = number": a word that is one of the names, regardless of
// case, gives its number; any other word is read as atoi32 reads it. Sets
// `unread` when it was read as 0 for lack of digits (and clears it
// otherwise).
int32_t named_value(const char *word, const char *names, bool &unread);

// JSON mode: keeps, for the command's "warning", that the value of option
// `letter` was read as 0 from `word`; the plain mode prints nothing.
void warn_unread(char letter, const char *word);

}  // namespace qv
