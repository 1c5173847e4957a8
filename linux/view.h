// The backend view's writing (platform/backend.h), shared by its two
// halves: view.cpp in libsysfapi and view_net.cpp in libethfapi, which
// already holds the netlink code that the ports and the acceleration's
// table are asked with (so that it is linked into one library only).
#pragma once

#include <stdint.h>

#include "platform/backend.h"

namespace qvlinux {

struct Out {
  const QuorvelViewSink *s;
  void open(const char *key, char bracket) const { s->open(s->context, key, bracket); }
  void close(char bracket) const { s->close(s->context, bracket); }
  void text(const char *key, const char *value) const { s->text(s->context, key, value); }
  void number(const char *key, int64_t value) const { s->number(s->context, key, value); }
  void flag(const char *key, bool value) const { s->flag(s->context, key, value); }
};

}  // namespace qvlinux

// libethfapi's half, looked up by libsysfapi's at run time: the record of
// one port, and the acceleration's record.
extern "C" {
__attribute__((weak, visibility("default"))) void quorvel_backend_view_port(
    const QuorvelViewSink *sink, int32_t port, const char *ifname);
__attribute__((weak, visibility("default"))) void quorvel_backend_view_acceleration(
    const QuorvelViewSink *sink);
}
