// The backend view's sink (platform/backend.h) as the backends call it: one
// member function a kind of value.
#pragma once

#include <stdint.h>

#include "platform/backend.h"

namespace qvview {

struct Out {
  const QuorvelViewSink *s;
  void open(const char *key, char bracket) const { s->open(s->context, key, bracket); }
  void close(char bracket) const { s->close(s->context, bracket); }
  void text(const char *key, const char *value) const { s->text(s->context, key, value); }
  void number(const char *key, int64_t value) const { s->number(s->context, key, value); }
  void flag(const char *key, bool value) const { s->flag(s->context, key, value); }
};

}  // namespace qvview
