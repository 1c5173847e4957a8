// libethfapi.so of the simulated gateway: switch ports, traffic counters
// and port mirroring.
#include "platform/ethfapi.h"

#include <string.h>

#include "core.h"

using qvsim::Call;
using qvsim::Op;
using qvsim::State;

namespace {

// Port numbers are 1-based: port 1 is ports[0] and port 15 is ports[14]. A null state is accepted
// so that c.begin() can be passed straight in; a null result then means either that the call must
// do no work or that the number is out of range.
qvsim::Port *port_of(State *s, int32_t port) {
  return s && port >= 1 && port <= qvsim::kPorts ? &s->ports[port - 1] : nullptr;
}

// The four port queries: each fills only its own field of PortInfo.
int32_t port_query(Op op, int32_t port, PortInfo *info, int32_t PortInfo::*field) {
  Call c(op);
  c.num("port", port);
  qvsim::Port *p = port_of(c.begin(), port);
  if (!p || !info) return c.end(-1);
  // The overrides land in a local copy, so they never reach the saved state. They may touch all
  // four fields, but the caller receives just the one asked for and the rest of *info stays as it
  // was.
  PortInfo out = p->info;
  c.override(&out, qvsim::kPortInfo);
  info->*field = out.*field;
  return c.end(0);
}

// The four port settings: `value` is the stored value, or below 0 when the
// argument is not one the operation takes.
int32_t port_set(Call &c, int32_t port, int32_t PortInfo::*field, int32_t value) {
  // The caller has journaled its arguments by now, so a refused port or value still shows up in
  // the journal line that end() writes.
  qvsim::Port *p = port_of(c.begin(), port);
  if (!p || value < 0) return c.end(-1);
  p->info.*field = value;
  c.changed();
  return c.end(0);
}

// The match is exact and case-sensitive. For the link state "Enabled" gives 0 and "Disabled" gives
// 1; null or any other word gives -1, which port_set refuses.
int32_t word_value(const char *text, const char *word0, const char *word1) {
  if (text && strcmp(text, word0) == 0) return 0;
  if (text && strcmp(text, word1) == 0) return 1;
  return -1;
}

// A name that fits a mirroring record.
bool mirror_name(const char *name) {
  // At most 255 characters pass, which leaves one byte of the record for the NUL.
  return name && *name && strlen(name) < static_cast<size_t>(qvsim::kMirrorName);
}

// The pair is ordered: capture "a" with mirror "b" does not match a stored "b" with "a".
int find_mirror(const State &s, const char *capture, const char *mirror) {
  for (int i = 0; i < s.nmirrors; ++i)
    if (strcmp(s.mirrors[i].capture, capture) == 0 && strcmp(s.mirrors[i].mirror, mirror) == 0)
      return i;
  return -1;
}

}  // namespace

QVSIM_EXPORT int32_t fapi_port_getLinkState(int32_t port, PortInfo *info) {
  return port_query(Op::port_getLinkState, port, info, &PortInfo::linkState);
}

QVSIM_EXPORT int32_t fapi_port_getstatus(int32_t port, PortInfo *info) {
  return port_query(Op::port_getstatus, port, info, &PortInfo::portStatus);
}

QVSIM_EXPORT int32_t fapi_port_getbitrate(int32_t port, PortInfo *info) {
  return port_query(Op::port_getbitrate, port, info, &PortInfo::bitRate);
}

QVSIM_EXPORT int32_t fapi_port_getDuplexMode(int32_t port, PortInfo *info) {
  return port_query(Op::port_getDuplexMode, port, info, &PortInfo::duplexMode);
}

QVSIM_EXPORT int32_t fapi_port_setLinkState(int32_t port, const char *state) {
  Call c(Op::port_setLinkState);
  c.num("port", port);
  c.text("state", state);
  return port_set(c, port, &PortInfo::linkState, word_value(state, "Enabled", "Disabled"));
}

QVSIM_EXPORT int32_t fapi_port_setstatus(int32_t port, int32_t status) {
  Call c(Op::port_setstatus);
  c.num("port", port);
  c.num("status", status);
  return port_set(c, port, &PortInfo::portStatus, status == 0 || status == 1 ? status : -1);
}

QVSIM_EXPORT int32_t fapi_port_setbitrate(int32_t port, int32_t rate) {
  Call c(Op::port_setbitrate);
  c.num("port", port);
  c.num("rate", rate);
  bool ok = rate == 10 || rate == 100 || rate == 1000;
  return port_set(c, port, &PortInfo::bitRate, ok ? rate : -1);
}

QVSIM_EXPORT int32_t fapi_port_setDuplexMode(int32_t port, const char *mode) {
  Call c(Op::port_setDuplexMode);
  c.num("port", port);
  c.text("mode", mode);
  return port_set(c, port, &PortInfo::duplexMode, word_value(mode, "Full", "Half"));
}

QVSIM_EXPORT int32_t fapi_get_portid(const char *ifName) {
  static const struct {
    const char *name;
    int32_t port;
  } kServed[] = {{"eth0_1", 1}, {"eth0_2", 2}, {"eth0_3", 3}, {"eth0_4", 4}, {"eth1", 5}};
  Call c(Op::get_portid);
  c.text("ifName", ifName);
  if (!c.begin() || !ifName) return c.end(-1);
  // An unlisted name keeps -1, yet the override below still applies, so a portid key can supply a
  // number for it.
  int32_t port = -1;
  for (const auto &e : kServed)
    if (strcmp(ifName, e.name) == 0) port = e.port;
  c.override(&port, qvsim::kPortId);
  return c.end(port);
}

QVSIM_EXPORT int32_t fapi_rmon_get(int32_t port, RmonCounters *counters) {
  Call c(Op::rmon_get);
  c.num("port", port);
  qvsim::Port *p = port_of(c.begin(), port);
  // The count is raised before use, so the first read has k = 1. For port 2 that read gives
  // rxPackets 1002 and rxBytes 2 * 2^32 + 1002000; the second gives rxPackets 2002.
  if (!p || !counters) return c.end(-1);
  // Every read counts more traffic: k-th read of port n.
  uint64_t k = ++p->rmonReads, n = static_cast<uint64_t>(port);
  // Without this end() would not save rmonReads, and the next call would report the same traffic
  // again.
  c.changed();
  RmonCounters out;
  // The whole record is copied out below, padding included, so every byte needs a defined value.
  memset(&out, 0, sizeof out);
  out.dropEvents = 7 * k;
  out.rxPackets = 1000 * k + n;
  out.rxBytes = (n << 32) + 1000 * out.rxPackets;
  out.txBytes = (n << 32) + 700 * out.rxPackets;
  out.broadcastPackets = 10 * k + n;
  out.multicastPackets = 20 * k + n;
  out.crcErroredPackets = k;
  out.undersizePackets = 2 * k;
  out.oversizePackets = 3 * k;
  out.packets64Bytes = 100 * k + n;
  out.packets65to127Bytes = 200 * k + n;
  out.packets128to255Bytes = 300 * k + n;
  out.packets256to511Bytes = 400 * k + n;
  out.packets512to1023Bytes = 500 * k + n;
  out.packets1024to1518Bytes = 600 * k + n;
  // The layout covers a single byte, so the key is applied to this local and then spread over the
  // three areas.
  uint8_t reserved = 0;
  c.override(&reserved, qvsim::kRmonReserved);
  memset(&out.reserved0, reserved, sizeof out.reserved0);
  memset(&out.reserved1, reserved, sizeof out.reserved1);
  memset(&out.reserved2, reserved, sizeof out.reserved2);
  c.override(&out, qvsim::kRmonCounters);
  memcpy(counters, &out, sizeof out);
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_EnablePortMirror(const char *captureIf, const char *mirrorIf) {
  Call c(Op::EnablePortMirror);
  c.text("capture", captureIf);
  c.text("mirror", mirrorIf);
  State *s = c.begin();
  if (!s || !mirror_name(captureIf) || !mirror_name(mirrorIf) || strcmp(captureIf, mirrorIf) == 0)
    return c.end(-1);
  // A pair already present succeeds without a save, even when the table is full, because the limit
  // is tested only for new pairs.
  if (find_mirror(*s, captureIf, mirrorIf) < 0) {
    if (s->nmirrors == qvsim::kMaxMirrors) return c.end(-1);
    qvsim::Mirror &m = s->mirrors[s->nmirrors++];
    // The copies below leave out the NUL, so the terminators come from this clearing.
    memset(&m, 0, sizeof m);
    memcpy(m.capture, captureIf, strlen(captureIf));
    memcpy(m.mirror, mirrorIf, strlen(mirrorIf));
    c.changed();
  }
  return c.end(0);
}

QVSIM_EXPORT int32_t fapi_DisablePortMirror(const char *captureIf, const char *mirrorIf) {
  Call c(Op::DisablePortMirror);
  c.text("capture", captureIf);
  c.text("mirror", mirrorIf);
  State *s = c.begin();
  if (!s || !captureIf || !mirrorIf) return c.end(-1);
  int i = find_mirror(*s, captureIf, mirrorIf);
  if (i >= 0) {
    // Later pairs move down one place, keeping their order and leaving no gap. With three pairs,
    // removing index 0 moves two records and removing index 2 moves none.
    memmove(&s->mirrors[i], &s->mirrors[i + 1], (s->nmirrors - i - 1) * sizeof s->mirrors[0]);
    --s->nmirrors;
    c.changed();
  }
  // A pair that was not found also counts as success, with nothing saved.
  return c.end(0);
}
