// The ethtool helpers of the backend: see ethtool.h.
#include "ethtool.h"

#include <errno.h>

namespace qvethtool {

int get_link(const char *, Link *) { return -EOPNOTSUPP; }

}  // namespace qvethtool
