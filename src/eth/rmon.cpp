// Traffic counters of one switch port: `-J <port>` or
// `--rmon_get portid=<port>`.
#include <inttypes.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 15;

// Each counter once, in record order: the line that shows it (every
// counter printed as a 64-bit number) and the key that names it in JSON.
// The reserved areas belong to the platform and are never shown. The three
// totals are 64-bit.
struct CounterText {
  const char *line;  // printf, the value
  const char *key;
  uint8_t offset;  // in RmonCounters
  bool wide;       // 64-bit
};

#define QV_COUNTER(line, key, field) \
  { line, key, offsetof(RmonCounters, field), sizeof(RmonCounters::field) == 8 }
constexpr CounterText kCounterTexts[] = {
    QV_COUNTER("DropEvents=%" PRIu64 "\n", "drop_events", dropEvents),
    QV_COUNTER("Recieved Bytes=%" PRIu64 "\n", "rx_bytes", rxBytes),
    QV_COUNTER("Trasmitted Bytes=%" PRIu64 "\n", "tx_bytes", txBytes),
    QV_COUNTER("Recieved Packets=%" PRIu64 "\n", "rx_packets", rxPackets),
    QV_COUNTER("BroadcastPackets=%" PRIu64 "\n", "broadcast_packets", broadcastPackets),
    QV_COUNTER("MulticastPackets=%" PRIu64 "\n", "multicast_packets", multicastPackets),
    QV_COUNTER("CRCErroredPackets=%" PRIu64 "\n", "crc_errored_packets", crcErroredPackets),
    QV_COUNTER("UndersizePackets=%" PRIu64 "\n", "undersize_packets", undersizePackets),
    QV_COUNTER("OversizePackets=%" PRIu64 "\n", "oversize_packets", oversizePackets),
    QV_COUNTER("Packets64Bytes=%" PRIu64 "\n", "packets64_bytes", packets64Bytes),
    QV_COUNTER("Packets65to127Bytes=%" PRIu64 "\n", "packets65to127_bytes", packets65to127Bytes),
    QV_COUNTER("Packets128to255Bytes=%" PRIu64 "\n", "packets128to255_bytes", packets128to255Bytes),
    QV_COUNTER("Packets256to511Bytes=%" PRIu64 "\n", "packets256to511_bytes", packets256to511Bytes),
    QV_COUNTER("Packets512to1023Bytes=%" PRIu64 "\n", "packets512to1023_bytes",
               packets512to1023Bytes),
    QV_COUNTER("Packets1024to1518Bytes=%" PRIu64 "\n", "packets1024to1518_bytes",
               packets1024to1518Bytes),
};
#undef QV_COUNTER
constexpr unsigned kCounterCount = sizeof kCounterTexts / sizeof kCounterTexts[0];

// The same table as the command keeps it: offsets into one block of text.
struct Counter {
  uint16_t line, key;
  uint8_t offset;
  bool wide;
};

template <unsigned Size>
struct PackedCounters {
  TextBlock<Size> block;
  Counter rows[kCounterCount];
};

template <unsigned Size>
constexpr PackedCounters<Size> pack_counters() {
  PackedCounters<Size> packed{};
  for (unsigned i = 0; i < kCounterCount; i++) {
    const CounterText &t = kCounterTexts[i];
    packed.rows[i] = {packed.block.add(t.line), packed.block.add(t.key), t.offset, t.wide};
  }
  return packed;
}

constexpr auto kCounters = pack_counters<pack_counters<1024>().block.used>();

void print_counters(const RmonCounters &c) {
  const unsigned char *record = reinterpret_cast<const unsigned char *>(&c);
  for (const Counter &k : kCounters.rows) {
    // The field of the row, a counter of its own width at its own offset.
    const unsigned char *field = record + k.offset;
    uint64_t value = k.wide ? *reinterpret_cast<const uint64_t *>(field)
                            : *reinterpret_cast<const uint32_t *>(field);
    out::format(kCounters.block.at(k.line), value);
    json::unum(kCounters.block.at(k.key), value);
  }
}

}  // namespace

End cmd_rmon_get(Run &r, unsigned) {
  int32_t port;
  if (r.is_long()) {
    // The first word `portid=<port>`; the upper bound is tested only after
    // the echo below.
    const char *text =
        long_port(r, {"Please enter the Valid parameter", "Please enter the required parameters",
                      true, "Please pass the required parameters....!!!!"});
    if (!text) return r.usage();
    port = atoi32(text);
    if (port < kFirstPort) return r.usage("Invalid PortId Entered");
  } else {
    port = atoi32(r.word(r.arg_index()));
    if (port < kFirstPort || port > kLastPort) return r.usage("Invalid PortId Entered");
  }
  json::num("port", port);
  out::format("\nPort Id=%d\n", port);
  if (port > kLastPort) {  // long syntax only
    json::mark();
    return r.usage("Invalid PortId Entered");
  }
  int32_t status = fapi_rmon_get(port, &r.counters);  // filled by the platform
  json::result(status);
  if (status != 0)
    out::line("RMON stats command failed");
  else
    print_counters(r.counters);
  return r.done(status, r.arg_index());
}

void help_rmonstats(unsigned, const char *option) {
  print_option_screen(option, "",
                      "Usage:\n"
                      "@ portid=<port number>\n"
                      "Ex:\n"
                      "@ portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "# <port number>\n"
                      "\n");
}

}  // namespace qv::eth
