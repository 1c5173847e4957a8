// Saying why an operation failed (report.h's reason record) in the
// backend's usual words: "<subject>: <the errno's text> (<what>)", and
// after a netlink exchange the kernel's own words when it gave some
// ("lan1: Invalid argument (speed): <kernel>").
#pragma once

#include "shared_name.h"

namespace qvlinux {

// `r`, after failing the operation with its reason when it is negative.
int said(int r, const char *subject, const char *what = nullptr, bool netlink = false)
    QV_SHARED_NAME("qv_said");

// The same after a netlink exchange.
inline int said_nl(int r, const char *subject, const char *what = nullptr) {
  return said(r, subject, what, true);
}

}  // namespace qvlinux
