// Why an operation failed: see reason.h.
#include "reason.h"

#include <string.h>

#include "netlink.h"
#include "report.h"

namespace qvlinux {

int said(int r, const char *subject, const char *what, bool netlink) {
  // Zero or more passes through with no reason recorded, so callers wrap results untested.
  if (r >= 0) return r;
  const char *kernel = netlink ? qvnl::kernel_message() : "";
  // A null `what` becomes empty strings, as %s must not get a null pointer.
  qvreport::fail("%s: %s%s%s%s%s%s", subject, strerror(-r), what ? " (" : "", what ? what : "",
                 what ? ")" : "", *kernel ? ": " : "", kernel);
  return r;
}

}  // namespace qvlinux
