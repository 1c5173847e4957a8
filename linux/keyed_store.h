// Values of the backend kept in the durable store (the configuration's
// `store` file): one "KEY VALUE" line each, KEY a single word. Setting one
// key keeps every other line of the file as it was, so that the parts of
// the backend sharing the file never lose one another's values.
#pragma once

#include <stddef.h>

namespace qvlinux {

// Replaces the line of `key` (or adds it) under the store's lock: 0 or
// -errno.
int store_set(const char *key, const char *value);

}  // namespace qvlinux
