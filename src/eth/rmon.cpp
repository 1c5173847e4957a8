// Traffic counters of one switch port: `-J <port>` or
// `--rmon_get portid=<port>`.
#include <inttypes.h>
#include <stdio.h>

#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 15;

// Prints each counter once, in record order; the reserved areas belong to
// the platform and are never shown. The three totals are 64-bit.
void print_counters(const RmonCounters &c) {
  out::format("DropEvents=%u\n", c.dropEvents);
  out::format("Recieved Bytes=%" PRIu64 "\n", c.rxBytes);
  out::format("Trasmitted Bytes=%" PRIu64 "\n", c.txBytes);
  out::format("Recieved Packets=%" PRIu64 "\n", c.rxPackets);
  out::format("BroadcastPackets=%u\n", c.broadcastPackets);
  out::format("MulticastPackets=%u\n", c.multicastPackets);
  out::format("CRCErroredPackets=%u\n", c.crcErroredPackets);
  out::format("UndersizePackets=%u\n", c.undersizePackets);
  out::format("OversizePackets=%u\n", c.oversizePackets);
  out::format("Packets64Bytes=%u\n", c.packets64Bytes);
  out::format("Packets65to127Bytes=%u\n", c.packets65to127Bytes);
  out::format("Packets128to255Bytes=%u\n", c.packets128to255Bytes);
  out::format("Packets256to511Bytes=%u\n", c.packets256to511Bytes);
  out::format("Packets512to1023Bytes=%u\n", c.packets512to1023Bytes);
  out::format("Packets1024to1518Bytes=%u\n", c.packets1024to1518Bytes);
}

}  // namespace

End cmd_rmon_get(Run &r) {
  int32_t port;
  if (r.is_long()) {
    // The first word `portid=<port>`; the upper bound is tested only after
    // the echo below.
    static constexpr PortidMessages kLong{"Please enter the Valid parameter",
                                          "Please enter the required parameters", true,
                                          "Please pass the required parameters....!!!!"};
    if (!long_port(r, kLong, &port)) return End::exit0();
    if (port < kFirstPort) {
      out::line("Invalid PortId Entered");
      return End::exit0();
    }
  } else {
    port = atoi32(r.word(r.arg_index()));
    if (port < kFirstPort || port > kLastPort) {
      out::line("Invalid PortId Entered");
      return End::exit0();
    }
  }
  out::line("");
  out::format("Port Id=%d\n", port);
  if (port > kLastPort) {  // long syntax only
    out::line("Invalid PortId Entered");
    return End::with(0);
  }
  RmonCounters counters;  // filled by the platform; nothing is written before
  int32_t status = fapi_rmon_get(port, &counters);
  if (status != 0)
    out::line("RMON stats command failed");
  else
    print_counters(counters);
  if (r.is_long()) return End::with(status);
  r.store(status);
  r.leave_parser_at(r.arg_index());
  return End::next();
}

void help_rmonstats() {
  print_option_screen("-J:RMON Stats",
                      "Usage:\n"
                      "quorvel eth --rmon_get portid=<port number>\n"
                      "Ex:\n"
                      "quorvel eth --rmon_get portid=2\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -J <port number>\n");
}

}  // namespace qv::eth
