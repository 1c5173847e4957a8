#include "common/backend.h"

#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/out.h"
#include "common/prom.h"
#include "platform/backend.h"

// Absent from the maker's libraries: null there.
extern "C" {
__attribute__((weak)) const char *quorvel_backend_reason(void);
__attribute__((weak)) const char *quorvel_backend_name(void);
__attribute__((weak)) const char *quorvel_backend_config(void);
__attribute__((weak)) int32_t quorvel_backend_view(const QuorvelViewSink *sink);
}

static_assert(sizeof(QuorvelViewSink) == 6 * sizeof(void *), "QuorvelViewSink: six pointers");

namespace qv::backend {

const char *reason() {
  const char *r = quorvel_backend_reason ? quorvel_backend_reason() : nullptr;
  return r && *r ? r : nullptr;
}

const char *name() { return quorvel_backend_name ? quorvel_backend_name() : nullptr; }

int version() {
  json::str("version", QUORVEL_VERSION);
  const char *name = backend::name();
  if (!name) {
    out::line("quorvel " QUORVEL_VERSION);
    return 0;
  }
  const char *config = quorvel_backend_config ? quorvel_backend_config() : nullptr;
  json::str("backend", name);
  if (config) json::str("config_file", config);
  out::format("quorvel " QUORVEL_VERSION " (%s backend%s%s)\n", name, config ? ", " : "",
              config ? config : "");
  return 0;
}

namespace {

// The plain form: a key of the view a line ("key: value"), an element of a
// list a line below it, indented; a record within a list on one line
// ("k=v k=v"), its own lists and records within it as "k=a,b" and
// "k={k=v k=v}".
struct Writer {
  int depth;              // of the value being written: 0 in the view itself
  bool in_record[8];      // at each depth: a record (else a list)
  bool first[8];          // at each depth: no value written yet
  unsigned record_depth;  // where the one-line record began (0: none)
  char line[1024];
  size_t len;
  // The port record being read, for the metrics' quorvel_port_info.
  bool in_ports;
  long long port;
  char device[32];
};

void put(Writer &w, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void put(Writer &w, const char *fmt, ...) {
  if (w.len >= sizeof w.line - 1) return;
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(w.line + w.len, sizeof w.line - w.len, fmt, ap);
  va_end(ap);
  if (n > 0) w.len = w.len + n < sizeof w.line ? w.len + n : sizeof w.line - 1;
}

void flush_line(Writer &w) {
  w.line[w.len] = '\0';
  out::line(w.line);
  w.len = 0;
}

// Starts a value: its key (or, in a list, its place).
void lead(Writer &w, const char *key) {
  int d = w.depth;
  bool first = w.first[d];
  w.first[d] = false;
  if (d == 0) {
    put(w, "%s:", key);
  } else if (d == 1 && !w.in_record[1]) {
    put(w, "  ");  // an element of a list of the view: a line of its own
  } else if (key) {
    put(w, first ? (d == 1 ? " %s=" : "%s=") : " %s=", key);
  } else if (!first) {
    put(w, ",");
  }
}

void view_open(void *c, const char *key, char bracket) {
  Writer &w = *static_cast<Writer *>(c);
  json::open(key, bracket);
  if (w.depth == 0 && key && !strcmp(key, "ports")) w.in_ports = true;
  lead(w, key);
  if (w.depth == 0 && bracket == '[') flush_line(w);
  if (w.depth >= 1 && (w.depth > 1 || w.in_record[1]) && bracket == '{') put(w, "{");
  if (w.depth < 6) w.depth++;
  w.in_record[w.depth] = bracket == '{';
  w.first[w.depth] = true;
  if (bracket == '{' && key == nullptr && w.in_ports) {
    w.port = 0;
    w.device[0] = '\0';
  }
}

void view_close(void *c, char bracket) {
  Writer &w = *static_cast<Writer *>(c);
  json::close(bracket);
  if (w.in_ports && w.depth == 2 && bracket == '{' && w.port > 0)
    prom::port_info(static_cast<int32_t>(w.port), w.device);
  if (w.depth > 0) w.depth--;
  if (w.depth == 0 && bracket == '[') w.in_ports = false;
  if (w.depth >= 1 && (w.depth > 1 || w.in_record[1]) && bracket == '{') put(w, "}");
  // A line ends with a record of the view or an element of one of its
  // lists.
  if (w.depth == 0 && bracket == '{') flush_line(w);
  if (w.depth == 1 && !w.in_record[1]) flush_line(w);
}

void scalar_end(Writer &w) {
  if (w.depth == 0 || (w.depth == 1 && !w.in_record[1])) flush_line(w);
}

void view_text(void *c, const char *key, const char *value) {
  Writer &w = *static_cast<Writer *>(c);
  json::str(key, value);
  if (w.in_ports && w.depth == 2 && key && !strcmp(key, "interface"))
    snprintf(w.device, sizeof w.device, "%s", value);
  lead(w, key);
  put(w, w.depth == 0 ? " %s" : "%s", value);
  scalar_end(w);
}

void view_number(void *c, const char *key, int64_t value) {
  Writer &w = *static_cast<Writer *>(c);
  json::num(key, static_cast<int32_t>(value));
  if (w.in_ports && w.depth == 2 && key && !strcmp(key, "port")) w.port = value;
  lead(w, key);
  put(w, w.depth == 0 ? " %lld" : "%lld", static_cast<long long>(value));
  scalar_end(w);
}

void view_flag(void *c, const char *key, int value) {
  Writer &w = *static_cast<Writer *>(c);
  json::flag(key, value != 0);
  lead(w, key);
  put(w, w.depth == 0 ? " %s" : "%s", value ? "yes" : "no");
  scalar_end(w);
}

}  // namespace

int view() {
  if (!quorvel_backend_view) {
    json::failed();
    out::line("no backend view in these platform libraries");
    return 1;
  }
  static Writer w;
  w = {};
  w.first[0] = true;
  QuorvelViewSink sink = {&w, view_open, view_close, view_text, view_number, view_flag};
  // The metrics mode takes the view's values as a command's: "result"
  // first.
  int32_t r = quorvel_backend_view(&sink);
  if (w.len > 0) flush_line(w);
  json::result(r);
  return r;
}

}  // namespace qv::backend
