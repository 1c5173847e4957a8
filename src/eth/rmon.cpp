// Traffic counters of one switch port: `-J <port>` or
// `--rmon_get portid=<port>`.
#include <inttypes.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "common/prom.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 15;

// Each counter once, in record order: the label of the line that shows it
// ("<label>=<value>", every counter printed as a 64-bit number) and the key
// that names it in JSON. The reserved areas belong to the platform and are
// never shown. The three totals are 64-bit.
struct CounterText {
  const char *label;
  const char *key;
  uint8_t offset;  // in RmonCounters
  bool wide;       // 64-bit
};

#define QV_COUNTER(label, key, field) \
  { label, key, offsetof(RmonCounters, field), sizeof(RmonCounters::field) == 8 }
constexpr CounterText kCounterTexts[] = {
    QV_COUNTER("DropEvents", "drop_events", dropEvents),
    QV_COUNTER("Recieved Bytes", "rx_bytes", rxBytes),
    QV_COUNTER("Trasmitted Bytes", "tx_bytes", txBytes),
    QV_COUNTER("Recieved Packets", "rx_packets", rxPackets),
    QV_COUNTER("BroadcastPackets", "broadcast_packets", broadcastPackets),
    QV_COUNTER("MulticastPackets", "multicast_packets", multicastPackets),
    QV_COUNTER("CRCErroredPackets", "crc_errored_packets", crcErroredPackets),
    QV_COUNTER("UndersizePackets", "undersize_packets", undersizePackets),
    QV_COUNTER("OversizePackets", "oversize_packets", oversizePackets),
    QV_COUNTER("Packets64Bytes", "packets64_bytes", packets64Bytes),
    QV_COUNTER("Packets65to127Bytes", "packets65to127_bytes", packets65to127Bytes),
    QV_COUNTER("Packets128to255Bytes", "packets128to255_bytes", packets128to255Bytes),
    QV_COUNTER("Packets256to511Bytes", "packets256to511_bytes", packets256to511Bytes),
    QV_COUNTER("Packets512to1023Bytes", "packets512to1023_bytes", packets512to1023Bytes),
    QV_COUNTER("Packets1024to1518Bytes", "packets1024to1518_bytes", packets1024to1518Bytes),
};
#undef QV_COUNTER
constexpr unsigned kCounterCount = sizeof kCounterTexts / sizeof kCounterTexts[0];

// The same table as the command keeps it: the texts one after the other,
// each label followed by its key, and the places of the counters.
struct Counter {
  uint8_t offset;
  bool wide;
};

template <unsigned Size>
struct PackedCounters {
  char texts[Size];
  Counter rows[kCounterCount];
};

constexpr unsigned counter_texts_size() {
  unsigned size = 0;
  for (const CounterText &t : kCounterTexts) {
    for (const char *p = t.label; *p != '\0'; p++) size++;
    for (const char *p = t.key; *p != '\0'; p++) size++;
    size += 2;
  }
  return size;
}

constexpr PackedCounters<counter_texts_size()> pack_counters() {
  PackedCounters<counter_texts_size()> packed{};
  unsigned used = 0;
  for (unsigned i = 0; i < kCounterCount; i++) {
    const CounterText &t = kCounterTexts[i];
    for (const char *p = t.label; (packed.texts[used++] = *p) != '\0'; p++) {
    }
    for (const char *p = t.key; (packed.texts[used++] = *p) != '\0'; p++) {
    }
    packed.rows[i] = {t.offset, t.wide};
  }
  return packed;
}

constexpr auto kCounters = pack_counters();

void print_counters(const RmonCounters &c) {
  const unsigned char *record = reinterpret_cast<const unsigned char *>(&c);
  const char *label = kCounters.texts;
  for (const Counter &k : kCounters.rows) {
    const char *key = label + strlen(label) + 1;
    // The field of the row, a counter of its own width at its own offset.
    const unsigned char *field = record + k.offset;
    uint64_t value = k.wide ? *reinterpret_cast<const uint64_t *>(field)
                            : *reinterpret_cast<const uint32_t *>(field);
    out::format("%s=%" PRIu64 "\n", label, value);
    json::unum(key, value);
    label = key + strlen(key) + 1;
  }
}

}  // namespace

End cmd_rmon_get(Run &r, unsigned) {
  const char *word =
      port_word(r, {"Please enter the Valid parameter", "Please enter the required parameters",
                    true, "Please pass the required parameters....!!!!"});
  if (!word) return r.usage();
  int32_t port = atoi32(word);
  // Ports from 1; above 15 the long syntax refuses only after the echo.
  if (port >= kFirstPort && (r.is_long() || port <= kLastPort)) {
    json::num("port", port);
    out::format("\nPort Id=%d\n", port);
    if (port <= kLastPort) {
      int32_t status = fapi_rmon_get(port, &r.counters);  // filled by the platform
      json::result(status);
      if (status != 0)
        out::line("RMON stats command failed");
      else
        print_counters(r.counters);
      return r.done(status, r.arg_index());
    }
    json::mark();
  }
  prom::asked("port", word);
  return r.usage("Invalid PortId Entered");
}

void help_rmonstats(unsigned, const char *option) {
  print_option_screen(option, "", QV_ONE_PORT_USAGE "\n");
}

}  // namespace qv::eth
