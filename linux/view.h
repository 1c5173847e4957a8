// The backend view's writing (platform/backend.h), shared by its two
// halves: view.cpp in libsysfapi and view_net.cpp in libethfapi, which
// already holds the netlink code that the ports and the acceleration's
// table are asked with (so that it is linked into one library only).
#pragma once

#include <stdint.h>

#include "view_out.h"

namespace qvlinux {

using Out = qvview::Out;

}  // namespace qvlinux

// libethfapi's half, looked up by libsysfapi's at run time: the record of
// one port, and the acceleration's record.
extern "C" {
__attribute__((weak, visibility("default"))) void quorvel_backend_view_port(
    const QuorvelViewSink *sink, int32_t port, const char *ifname);
__attribute__((weak, visibility("default"))) void quorvel_backend_view_acceleration(
    const QuorvelViewSink *sink);
}
