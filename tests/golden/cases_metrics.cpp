// The metrics mode (-p, --prometheus): each family's HELP and TYPE once and
// its samples together across a batch, counters exact to 64 bits, gauges
// in base units, labels escaped, and every command's outcome, a failed read
// and a setting included. Every golden case's metrics pass is also checked by
// promtool (tests/metrics).
#include <string>
#include <vector>

#include "golden.h"
#include "rmon_values.h"

namespace {

using golden::Case;
using golden::File;

// One metric family as the tool prints it.
std::string family(const std::string &name, const std::string &type, const std::string &help,
                   const std::string &samples) {
  return "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + samples;
}

std::string outcomes(const std::string &samples) {
  return family("quorvel_command_result", "gauge", "The command's result: 0 succeeded, 1 failed.",
                samples);
}

// The traffic counters in record order: the JSON key, the name after
// quorvel_port_ and before _total, the value kRmonValues gives it.
struct Counter {
  std::string key, name, value;
};
const std::vector<Counter> kCounters = {
    {"drop_events", "drop_events", "1"},
    {"rx_bytes", "rx_bytes", "4886718345"},
    {"tx_bytes", "tx_bytes", "18446744073709551615"},
    {"rx_packets", "rx_packets", "4294967296"},
    {"broadcast_packets", "broadcast_packets", "4294967295"},
    {"multicast_packets", "multicast_packets", "6"},
    {"crc_errored_packets", "crc_errored_packets", "7"},
    {"undersize_packets", "undersize_packets", "8"},
    {"oversize_packets", "oversize_packets", "9"},
    {"packets64_bytes", "packets_size_64", "10"},
    {"packets65to127_bytes", "packets_size_65_to_127", "11"},
    {"packets128to255_bytes", "packets_size_128_to_255", "12"},
    {"packets256to511_bytes", "packets_size_256_to_511", "13"},
    {"packets512to1023_bytes", "packets_size_512_to_1023", "14"},
    {"packets1024to1518_bytes", "packets_size_1024_to_1518", "15"},
};

// Every counter family with one sample per port, all ports reading kValues.
std::string counters(const std::vector<std::string> &ports) {
  std::string text;
  for (const Counter &c : kCounters) {
    std::string samples;
    for (const std::string &port : ports)
      samples += "quorvel_port_" + c.name + "_total{port=\"" + port + "\"} " + c.value + "\n";
    text += family("quorvel_port_" + c.name + "_total", "counter",
                   "The port's " + c.key + " as the platform reports it.", samples);
  }
  return text;
}

std::string repeat(const std::string &text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

std::string rmon_outcome(const std::string &port, int failed) {
  return "quorvel_command_result{subcommand=\"eth\",command=\"rmon_get\",port=\"" + port + "\"} " +
         std::to_string(failed) + "\n";
}

}  // namespace

GOLDEN_CASES(
    Metrics,
    {.name = "counters_exact",
     .args = {"--prometheus", "eth", "-J", "2"},
     .out = counters({"2"}) + outcomes(rmon_outcome("2", 0)),
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", golden::kRmonValues}}},
    // A batch's samples grouped by family; the failed read leaves only its
    // outcome, the setting only its own.
    {.name = "batch_grouped_failed_read_and_setting",
     .args = {"-p", "-f", "-b", "{dir}/poll"},
     .out = counters({"1", "3"}) +
            outcomes(rmon_outcome("1", 0) + rmon_outcome("2", 1) + rmon_outcome("3", 0) +
                     "quorvel_command_result{subcommand=\"eth\",command=\"set_rate\",port=\"2\"} "
                     "0\n"),
     .status = 255,
     .calls = {"fapi_rmon_get port=1 -> 0", "fapi_rmon_get port=2 -> -1",
               "fapi_rmon_get port=3 -> 0", "fapi_port_setbitrate port=2 rate=100 -> 0"},
     .err = "quorvel: {dir}/poll:2: failed, status 255\n",
     .env = {{"QUORVEL_SIM_VALUE", golden::kRmonValues},
             {"QUORVEL_SIM_RESULT", "fapi_rmon_get=0:-1:0"}},
     .files = {{.name = "poll", .content = "eth -J 1\neth -J 2\neth -J 3\neth -N 2 100\n"}}},
    // The same port read twice: one sample, the last value.
    {.name = "batch_same_port_twice",
     .args = {"--prometheus", "--batch", "{dir}/poll"},
     .out = family("quorvel_port_rate_bytes_per_second", "gauge",
                   "The port's bit_rate in bytes per second.",
                   "quorvel_port_rate_bytes_per_second{port=\"2\"} 12500000\n") +
            outcomes(
                "quorvel_command_result{subcommand=\"eth\",command=\"get_rate\",port=\"2\"} 0\n"
                "quorvel_command_result{subcommand=\"eth\",command=\"set_rate\",port=\"2\"} 0\n"),
     .calls = {"fapi_port_getbitrate port=2 -> 0", "fapi_port_setbitrate port=2 rate=100 -> 0",
               "fapi_port_getbitrate port=2 -> 0"},
     .files = {{.name = "poll", .content = "eth -Y 2\neth -N 2 100\neth -Y 2\n"}}},
    // A port read again and again in one batch, then another: the samples
    // that the reads update keep no second copy of their labels, so the new
    // port's samples still find room.
    {.name = "batch_poll_repeated",
     .args = {"-p", "-b", "{dir}/poll"},
     .out = family("quorvel_port_rate_bytes_per_second", "gauge",
                   "The port's bit_rate in bytes per second.",
                   "quorvel_port_rate_bytes_per_second{port=\"2\"} 125000000\n"
                   "quorvel_port_rate_bytes_per_second{port=\"3\"} 125000000\n") +
            outcomes(
                "quorvel_command_result{subcommand=\"eth\",command=\"get_rate\",port=\"2\"} 0\n"
                "quorvel_command_result{subcommand=\"eth\",command=\"get_rate\",port=\"3\"} 0\n"),
     .calls =
         [] {
           std::vector<std::string> calls(2000, "fapi_port_getbitrate port=2 -> 0");
           calls.push_back("fapi_port_getbitrate port=3 -> 0");
           return calls;
         }(),
     .files = {{.name = "poll", .content = repeat("eth -Y 2\n", 2000) + "eth -Y 3\n"}}},
    {.name = "gauges",
     .args = {"--prometheus", "eth", "-Y", "2", "-X", "2", "-E", "2", "-Z", "2"},
     .out = family("quorvel_port_rate_bytes_per_second", "gauge",
                   "The port's bit_rate in bytes per second.",
                   "quorvel_port_rate_bytes_per_second{port=\"2\"} 125000000\n") +
            outcomes(
                "quorvel_command_result{subcommand=\"eth\",command=\"get_rate\",port=\"2\"} 0\n"
                "quorvel_command_result{subcommand=\"eth\",command=\"get_portstatus\",port=\"2\"} "
                "0\n"
                "quorvel_command_result{subcommand=\"eth\",command=\"get_linkstatus\",port=\"2\"} "
                "0\n"
                "quorvel_command_result{subcommand=\"eth\",command=\"get_duplex\",port=\"2\"} "
                "0\n") +
            family("quorvel_port_status", "gauge",
                   "The port's port_status as the platform reports it.",
                   "quorvel_port_status{port=\"2\"} 1\n") +
            family("quorvel_port_link_state", "gauge",
                   "The port's link_state as the platform reports it.",
                   "quorvel_port_link_state{port=\"2\"} 0\n") +
            family("quorvel_port_duplex_mode", "gauge",
                   "The port's duplex_mode as the platform reports it.",
                   "quorvel_port_duplex_mode{port=\"2\"} 0\n"),
     .calls = {"fapi_port_getbitrate port=2 -> 0", "fapi_port_getstatus port=2 -> 0",
               "fapi_port_getLinkState port=2 -> 0", "fapi_port_getDuplexMode port=2 -> 0"}},
    {.name = "processor_counters",
     .args = {"-p", "cpu", "-G"},
     .out =
         [] {
           std::string text;
           for (const char *key :
                {"instructions", "icache_miss_stall_cycles", "dcache_miss_stall_cycles",
                 "itlb_miss_cycles", "dtlb_miss_cycles", "cpu_cycles"}) {
             std::string name = std::string("quorvel_processor_") +
                                (key == std::string("cpu_cycles") ? "cycles" : key) + "_total";
             text += family(name, "counter",
                            std::string("The processor's ") + key + " as the platform reports it.",
                            name + "{processor=\"1\"} 18446744073709551615\n");
           }
           return text + outcomes(
                             "quorvel_command_result{subcommand=\"cpu\",command=\"cpu_get\","
                             "processor=\"1\"} 0\n");
         }(),
     .calls = {"fapi_processorstat_get processorNumber=1 eventMask=63 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE",
              "cpu.instructions=0xffffffffffffffff,cpu.icacheMissStallCycles=0xffffffffffffffff,"
              "cpu.dcacheMissStallCycles=0xffffffffffffffff,cpu.itlbMissCycles=0xffffffffffffffff,"
              "cpu.dtlbMissCycles=0xffffffffffffffff,cpu.cpuCycles=0xffffffffffffffff"}},
     .setup = {{"cpu", "-I", "1"}}},
    // A label's quote, backslash and line break escaped, a byte that is no
    // UTF-8 replaced; the failed lookup is the command's outcome.
    {.name = "label_escaped",
     .args = {"-p", "eth", "-B", "a\"b\\c\xff\nx"},
     .out = outcomes("quorvel_command_result{subcommand=\"eth\",command=\"get_portid\","
                     "interface=\"a\\\"b\\\\c\xef\xbf\xbd\\nx\"} 1\n"),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"a\\\"b\\\\c\\xff\\x0ax\" -> -1"}},
    // A long value cut after the last whole character that fits the
    // labels' 512 bytes.
    {.name = "label_cut",
     .args = {"-p", "eth", "-B", repeat("\xc3\xa9", 300)},
     .out = outcomes("quorvel_command_result{subcommand=\"eth\",command=\"get_portid\","
                     "interface=\"" +
                     repeat("\xc3\xa9", 229) + "\"} 1\n"),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"" + repeat("\\xc3\\xa9", 300) + "\" -> -1"}},
    {.name = "usage_error",
     .args = {"--prometheus", "eth", "-J", "16"},
     .out = outcomes("quorvel_command_result{subcommand=\"eth\",command=\"rmon_get\"} 1\n"),
     .status = 2},
    // JSON or metrics, not both: the JSON document says why.
    {.name = "with_json",
     .args = {"-p", "-j", "eth", "-J", "2"},
     .out = "[{\"error\":\"usage: quorvel [-j | -p] [-o FILE] [-f] [-b FILE | WORDS]\"}]\n",
     .status = 2,
     .err = "quorvel: usage: quorvel [-j | -p] [-o FILE] [-f] [-b FILE | WORDS]\n"});
