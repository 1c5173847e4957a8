// The capabilities of the calling process, as the kernel will judge them.
#pragma once

#include "shared_name.h"

namespace qvlinux {

// Whether the process may change the kernel's network settings
// (CAP_NET_ADMIN in its effective set).
bool net_admin() QV_SHARED_NAME("qv_net_admin");

}  // namespace qvlinux
