// The metrics mode (-p, --prometheus): each family's HELP and TYPE once and
// its samples together across a batch, counters exact to 64 bits, gauges
// in base units, enumerations as labels, labels escaped, every command's
// outcome, a failed read and a setting included, and the run's own
// families. Every golden case's metrics pass is also checked by promtool
// (tests/metrics).
#include <map>
#include <string>
#include <vector>

#include "golden.h"
#include "rmon_values.h"

namespace {

using golden::Case;
using golden::File;

const std::string k32 = "; a 32-bit counter that wraps at 2^32.";
const std::string kWan = "0 NONE, 1 ETH, 2 DSLxTM, 3 DSLPTM, 4 DSLATM, 5 CELL (eth -I).";
const std::string kWindow =
    " counted by the processor over the platform's last counting window (on the Linux backend "
    "the window of linux.conf, 100 ms by default): a new window at each read, a gauge (cpu -G).";

// Each family's TYPE and HELP as the tool prints them.
const std::map<std::string, std::pair<std::string, std::string>> kFamilies = {
    {"command_success",
     {"gauge",
      "1 when the command succeeded, 0 when it failed (a usage or parameter error, a platform "
      "failure, a batch line refused), by the JSON mode's subcommand and command."}},
    {"port_up", {"gauge", "1 when the port's link is up, 0 when it is down (eth -E)."}},
    {"port_link_state",
     {"gauge",
      "Link state as the platform numbers it: 0 up, 1 down, other numbers not interpreted "
      "(eth -E; quorvel_port_up is 1 for up)."}},
    {"port_status_info",
     {"gauge",
      "Always 1: the port's status as the status label, enabled (1) or disabled (0), else the "
      "platform's number (eth -X)."}},
    {"port_status",
     {"gauge", "Port status as the platform numbers it: 1 enabled, 0 disabled (eth -X)."}},
    {"port_speed_bytes",
     {"gauge",
      "Link speed in bytes per second, the platform's Mbit/s times 125000 (eth -Y); none while "
      "the port reports no speed."}},
    {"port_duplex",
     {"gauge",
      "Always 1: the port's duplex mode as the duplex label, full (0) or half (1), else the "
      "platform's number (eth -Z)."}},
    {"port_duplex_mode",
     {"gauge", "Duplex mode as the platform numbers it: 0 full, 1 half (eth -Z)."}},
    {"port_rx_bytes_total", {"counter", "Bytes the port received (eth -J); a 64-bit counter."}},
    {"port_tx_bytes_total", {"counter", "Bytes the port sent (eth -J); a 64-bit counter."}},
    {"port_rx_packets_total", {"counter", "Packets the port received (eth -J); a 64-bit counter."}},
    {"port_drop_events_total",
     {"counter", "Packets the port dropped for want of resources (eth -J)" + k32}},
    {"port_broadcast_packets_total",
     {"counter", "Broadcast packets the port counted (eth -J)" + k32}},
    {"port_multicast_packets_total",
     {"counter", "Multicast packets the port counted (eth -J)" + k32}},
    {"port_crc_errored_packets_total",
     {"counter", "Packets the port counted with a bad frame check sequence (eth -J)" + k32}},
    {"port_undersize_packets_total",
     {"counter", "Packets the port counted shorter than 64 bytes (eth -J)" + k32}},
    {"port_oversize_packets_total",
     {"counter", "Packets the port counted longer than 1518 bytes (eth -J)" + k32}},
    {"port_packets_by_size_total",
     {"counter",
      "Packets the port counted by frame size in bytes, the size label giving the range "
      "(eth -J); 32-bit counters that wrap at 2^32."}},
    {"port_info",
     {"gauge",
      "Always 1: the switch port (port) that the network interface (device, as node_exporter "
      "names it) belongs to (eth -B)."}},
    {"interface_port_id",
     {"gauge", "Switch port number the platform gives for the interface (eth -B)."}},
    {"processor_instructions", {"gauge", "Instructions" + kWindow}},
    {"processor_icache_miss_stall_cycles",
     {"gauge", "Cycles stalled on instruction cache misses" + kWindow}},
    {"processor_dcache_miss_stall_cycles",
     {"gauge", "Cycles stalled on data cache misses" + kWindow}},
    {"processor_itlb_miss_cycles", {"gauge", "Cycles spent on instruction TLB misses" + kWindow}},
    {"processor_dtlb_miss_cycles", {"gauge", "Cycles spent on data TLB misses" + kWindow}},
    {"processor_cycles", {"gauge", "Cycles" + kWindow}},
    {"sys_wan_mode",
     {"gauge",
      "Always 1: the WAN mode of the wan label (primary, secondary) as the mode label, NONE "
      "(0), ETH (1), DSLxTM (2), DSLPTM (3), DSLATM (4) or CELL (5), else the platform's "
      "number (eth -I)."}},
    {"sys_primary_wan_mode", {"gauge", "Primary WAN mode as the platform numbers it: " + kWan}},
    {"sys_secondary_wan_mode", {"gauge", "Secondary WAN mode as the platform numbers it: " + kWan}},
    {"sys_secondary_wan_active", {"gauge", "The secondary WAN's flag: 1 active, 0 not (eth -I)."}},
    {"sys_qos_enabled", {"gauge", "QoS: 1 enabled, 0 disabled (eth -I)."}},
    {"sys_ipv6_enabled", {"gauge", "IPv6: 1 enabled, 0 disabled (eth -I)."}},
    {"sys_wanlte_enabled", {"gauge", "The LTE WAN: 1 enabled, 0 disabled (eth -I)."}},
    {"sys_wanphy_info",
     {"gauge",
      "Always 1: the WAN PHY setting as the state label, enabled (1) or disabled (0), else the "
      "platform's number (eth -I)."}},
    {"sys_wanphy", {"gauge", "The WAN PHY: 1 enabled, 0 disabled (eth -I)."}},
    {"led_info",
     {"gauge",
      "Always 1: the LED a command set, led its type's number and name its name, BROADBANDLED "
      "(0), BROADBANDLED1, VOIP0LED, VOIP1LED, LTELED, INTERNETLED, WIFI2GLED, WIFI5GLED, "
      "DECTLED or WPSLED (9), else the number (led -L)."}},
};

// One metric family as the tool prints it: quorvel_<name>, each sample a
// line of labels (without braces; "" for none) and value.
std::string family(const std::string &name,
                   const std::vector<std::pair<std::string, std::string>> &samples) {
  const auto &[type, help] = kFamilies.at(name);
  std::string text =
      "# HELP quorvel_" + name + " " + help + "\n# TYPE quorvel_" + name + " " + type + "\n";
  for (const auto &[labels, value] : samples)
    text += "quorvel_" + name + (labels.empty() ? "" : "{" + labels + "}") + " " + value + "\n";
  return text;
}

// The run's own families closing every output.
std::string run(bool success, int dropped = 0) {
  return "# HELP quorvel_build_info Always 1: the version of quorvel, and the platform backend "
         "that answered (unnamed when the platform names none).\n"
         "# TYPE quorvel_build_info gauge\n"
         "quorvel_build_info{version=\"0.2.0\",backend=\"unnamed\"} 1\n"
         "# HELP quorvel_last_run_timestamp_seconds Unix time at which the run that wrote these "
         "metrics ended.\n"
         "# TYPE quorvel_last_run_timestamp_seconds gauge\n"
         "quorvel_last_run_timestamp_seconds {time}\n"
         "# HELP quorvel_last_run_success 1 when every command of the run succeeded and every "
         "sample was kept, else 0.\n"
         "# TYPE quorvel_last_run_success gauge\n"
         "quorvel_last_run_success " +
         std::string(success ? "1" : "0") +
         "\n"
         "# HELP quorvel_dropped_samples Samples the run left out because it passed a bound: "
         "2048 samples, 60 KiB of label text, 512 bytes of labels for a command.\n"
         "# TYPE quorvel_dropped_samples gauge\n"
         "quorvel_dropped_samples " +
         std::to_string(dropped) + "\n";
}

// The labels of a command's outcome.
std::string eth(const std::string &command, const std::string &own) {
  return "subcommand=\"eth\",command=\"" + command + "\"" + (own.empty() ? "" : "," + own);
}

// The traffic counters, every port reading kRmonValues: the families in
// their order, the size ranges under one.
std::string counters(const std::vector<std::string> &ports) {
  const std::vector<std::pair<std::string, std::string>> kValues = {
      {"port_rx_bytes_total", "4886718345"},
      {"port_tx_bytes_total", "18446744073709551615"},
      {"port_rx_packets_total", "4294967296"},
      {"port_drop_events_total", "1"},
      {"port_broadcast_packets_total", "4294967295"},
      {"port_multicast_packets_total", "6"},
      {"port_crc_errored_packets_total", "7"},
      {"port_undersize_packets_total", "8"},
      {"port_oversize_packets_total", "9"},
  };
  std::string text;
  for (const auto &[name, value] : kValues) {
    std::vector<std::pair<std::string, std::string>> samples;
    for (const std::string &port : ports) samples.push_back({"port=\"" + port + "\"", value});
    text += family(name, samples);
  }
  std::vector<std::pair<std::string, std::string>> sizes;
  int value = 10;
  for (const char *range : {"64", "65-127", "128-255", "256-511", "512-1023", "1024-1518"}) {
    for (const std::string &port : ports)
      sizes.push_back({"port=\"" + port + "\",size=\"" + range + "\"", std::to_string(value)});
    value++;
  }
  return text + family("port_packets_by_size_total", sizes);
}

std::string repeat(const std::string &text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

std::string rmon(const std::string &port) { return eth("rmon_get", "port=\"" + port + "\""); }

// The processor's six counters as the simulator is told to report them.
const std::string kProcessorValues =
    "cpu.instructions=1,cpu.icacheMissStallCycles=2,cpu.dcacheMissStallCycles=3,"
    "cpu.itlbMissCycles=4,cpu.dtlbMissCycles=5,cpu.cpuCycles=0xffffffffffffffff";

// The lookups of `count` interfaces if1, if2, ..., each on port 3: the
// first `kept` of them keep their outcome, one more its port's samples.
struct Lookups {
  std::string batch, out;
  std::vector<std::string> calls;
};
Lookups lookups(int count, int kept) {
  Lookups l;
  std::vector<std::pair<std::string, std::string>> outcomes, info, ids;
  for (int i = 1; i <= count; i++) {
    const std::string name = "if" + std::to_string(i);
    l.batch += "eth -B " + name + "\n";
    l.calls.push_back("fapi_get_portid ifName=\"" + name + "\" -> 3");
    if (i <= kept) outcomes.push_back({eth("get_portid", "interface=\"" + name + "\""), "1"});
    if (i <= kept + 1) {
      info.push_back({"port=\"3\",device=\"" + name + "\"", "1"});
      ids.push_back({"interface=\"" + name + "\"", "3"});
    }
  }
  l.out = family("command_success", outcomes) + family("port_info", info) +
          family("interface_port_id", ids);
  return l;
}
const Lookups kPastBound = lookups(700, 682);

}  // namespace

GOLDEN_CASES(
    Metrics,
    {.name = "counters_exact",
     .args = {"--prometheus", "eth", "-J", "2"},
     .out = family("command_success", {{rmon("2"), "1"}}) + counters({"2"}) + run(true),
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", golden::kRmonValues}}},
    // A batch's samples grouped by family; the failed read leaves only its
    // outcome, the setting only its own.
    {.name = "batch_grouped_failed_read_and_setting",
     .args = {"-p", "-f", "-b", "{dir}/poll"},
     .out = family("command_success", {{rmon("1"), "1"},
                                       {rmon("2"), "0"},
                                       {rmon("3"), "1"},
                                       {eth("set_rate", "port=\"2\""), "1"}}) +
            counters({"1", "3"}) + run(false),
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
     .out = family("command_success",
                   {{eth("get_rate", "port=\"2\""), "1"}, {eth("set_rate", "port=\"2\""), "1"}}) +
            family("port_speed_bytes", {{"port=\"2\"", "12500000"}}) + run(true),
     .calls = {"fapi_port_getbitrate port=2 -> 0", "fapi_port_setbitrate port=2 rate=100 -> 0",
               "fapi_port_getbitrate port=2 -> 0"},
     .files = {{.name = "poll", .content = "eth -Y 2\neth -N 2 100\neth -Y 2\n"}}},
    // A port read again and again in one batch, then another: the samples
    // that the reads update keep no second copy of their labels, so the new
    // port's samples still find room.
    {.name = "batch_poll_repeated",
     .args = {"-p", "-b", "{dir}/poll"},
     .out = family("command_success",
                   {{eth("get_rate", "port=\"2\""), "1"}, {eth("get_rate", "port=\"3\""), "1"}}) +
            family("port_speed_bytes", {{"port=\"2\"", "125000000"}, {"port=\"3\"", "125000000"}}) +
            run(true),
     .calls =
         [] {
           std::vector<std::string> calls(2000, "fapi_port_getbitrate port=2 -> 0");
           calls.push_back("fapi_port_getbitrate port=3 -> 0");
           return calls;
         }(),
     .files = {{.name = "poll", .content = repeat("eth -Y 2\n", 2000) + "eth -Y 3\n"}}},
    // Each enumeration by its name beside the platform's number, the link
    // as up.
    {.name = "gauges",
     .args = {"--prometheus", "eth", "-Y", "2", "-X", "2", "-E", "2", "-Z", "2"},
     .out = family("command_success", {{eth("get_rate", "port=\"2\""), "1"},
                                       {eth("get_portstatus", "port=\"2\""), "1"},
                                       {eth("get_linkstatus", "port=\"2\""), "1"},
                                       {eth("get_duplex", "port=\"2\""), "1"}}) +
            family("port_up", {{"port=\"2\"", "1"}}) +
            family("port_link_state", {{"port=\"2\"", "0"}}) +
            family("port_status_info", {{"port=\"2\",status=\"enabled\"", "1"}}) +
            family("port_status", {{"port=\"2\"", "1"}}) +
            family("port_speed_bytes", {{"port=\"2\"", "125000000"}}) +
            family("port_duplex", {{"port=\"2\",duplex=\"full\"", "1"}}) +
            family("port_duplex_mode", {{"port=\"2\"", "0"}}) + run(true),
     .calls = {"fapi_port_getbitrate port=2 -> 0", "fapi_port_getstatus port=2 -> 0",
               "fapi_port_getLinkState port=2 -> 0", "fapi_port_getDuplexMode port=2 -> 0"}},
    // A port without a link: down, no speed; numbers without a name as
    // themselves.
    {.name = "port_down",
     .args = {"--prometheus", "eth", "-Y", "3", "-X", "3", "-E", "3", "-Z", "3"},
     .out = family("command_success", {{eth("get_rate", "port=\"3\""), "1"},
                                       {eth("get_portstatus", "port=\"3\""), "1"},
                                       {eth("get_linkstatus", "port=\"3\""), "1"},
                                       {eth("get_duplex", "port=\"3\""), "1"}}) +
            family("port_up", {{"port=\"3\"", "0"}}) +
            family("port_link_state", {{"port=\"3\"", "1"}}) +
            family("port_status_info", {{"port=\"3\",status=\"-2\"", "1"}}) +
            family("port_status", {{"port=\"3\"", "-2"}}) +
            family("port_duplex", {{"port=\"3\",duplex=\"7\"", "1"}}) +
            family("port_duplex_mode", {{"port=\"3\"", "7"}}) + run(true),
     .calls = {"fapi_port_getbitrate port=3 -> 0", "fapi_port_getstatus port=3 -> 0",
               "fapi_port_getLinkState port=3 -> 0", "fapi_port_getDuplexMode port=3 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", "linkState=1,bitRate=0,duplexMode=7,portStatus=-2"}}},
    // The processor's counters are gauges of one window each.
    {.name = "processor_counters",
     .args = {"-p", "cpu", "-G"},
     .out = family("command_success",
                   {{"subcommand=\"cpu\",command=\"cpu_get\",processor=\"1\"", "1"}}) +
            family("processor_instructions", {{"processor=\"1\"", "1"}}) +
            family("processor_icache_miss_stall_cycles", {{"processor=\"1\"", "2"}}) +
            family("processor_dcache_miss_stall_cycles", {{"processor=\"1\"", "3"}}) +
            family("processor_itlb_miss_cycles", {{"processor=\"1\"", "4"}}) +
            family("processor_dtlb_miss_cycles", {{"processor=\"1\"", "5"}}) +
            family("processor_cycles", {{"processor=\"1\"", "18446744073709551615"}}) + run(true),
     .calls = {"fapi_processorstat_get processorNumber=1 eventMask=63 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kProcessorValues}},
     .setup = {{"cpu", "-I", "1"}}},
    // One event asked for: only its counter, and in a batch the others keep
    // what the full read before gave.
    {.name = "processor_one_event",
     .args = {"-p", "-b", "{dir}/poll"},
     .out = family("command_success",
                   {{"subcommand=\"cpu\",command=\"cpu_get\",processor=\"1\"", "1"}}) +
            family("processor_instructions", {{"processor=\"1\"", "1234567892"}}) +
            family("processor_icache_miss_stall_cycles", {{"processor=\"1\"", "2469135783"}}) +
            family("processor_dcache_miss_stall_cycles", {{"processor=\"1\"", "3703703674"}}) +
            family("processor_itlb_miss_cycles", {{"processor=\"1\"", "4938271565"}}) +
            family("processor_dtlb_miss_cycles", {{"processor=\"1\"", "6172839456"}}) +
            family("processor_cycles", {{"processor=\"1\"", "7407407347"}}) + run(true),
     .calls = {"fapi_processorstat_get processorNumber=1 eventMask=63 -> 0",
               "fapi_processorstat_get processorNumber=1 eventMask=32 -> 0"},
     .files = {{.name = "poll", .content = "cpu -G 1\ncpu -G 1 CPUCycles\n"}},
     .setup = {{"cpu", "-I", "1"}}},
    // The WAN modes and the WAN PHY by name; a number without a name as
    // itself.
    {.name = "settings_by_name",
     .args = {"-p", "eth", "-I", "1"},
     .out = family("command_success", {{"subcommand=\"eth\",command=\"sys_get\"", "1"}}) +
            family("sys_wan_mode", {{"wan=\"primary\",mode=\"DSLPTM\"", "1"},
                                    {"wan=\"secondary\",mode=\"9\"", "1"}}) +
            family("sys_primary_wan_mode", {{"", "3"}}) +
            family("sys_secondary_wan_mode", {{"", "9"}}) +
            family("sys_secondary_wan_active", {{"", "1"}}) +
            family("sys_qos_enabled", {{"", "0"}}) + family("sys_ipv6_enabled", {{"", "1"}}) +
            family("sys_wanlte_enabled", {{"", "0"}}) +
            family("sys_wanphy_info", {{"state=\"enabled\"", "1"}}) +
            family("sys_wanphy", {{"", "1"}}) + run(true),
     .calls = {"fapi_sys_get -> 0"},
     .env = {{"QUORVEL_SIM_VALUE",
              "sys.priWan=3,sys.secWan=9,sys.secActive=1,sys.ipv6Enabled=1,sys.wanphy=1"}}},
    {.name = "led_by_name",
     .args = {"-p", "led", "-L", "3", "-T", "0"},
     .out = family("command_success",
                   {{"subcommand=\"led\",command=\"set_attribute\",led=\"3\"", "1"}}) +
            family("led_info", {{"led=\"3\",name=\"VOIP1LED\"", "1"}}) + run(true),
     .calls = {"FAPI_LEDSetAttribute led=3 trigger=0 brightness=0 -> 0"}},
    // The join with node_exporter's series: the port of each interface that
    // the platform resolves; a name it does not know has only its outcome.
    {.name = "port_info",
     .args = {"-p", "eth", "-B", "eth0_2", "-B", "wlan0"},
     .out = family("command_success", {{eth("get_portid", "interface=\"eth0_2\""), "1"},
                                       {eth("get_portid", "interface=\"wlan0\""), "0"}}) +
            family("port_info", {{"port=\"2\",device=\"eth0_2\"", "1"}}) +
            family("interface_port_id", {{"interface=\"eth0_2\"", "2"}}) + run(false),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"eth0_2\" -> 2", "fapi_get_portid ifName=\"wlan0\" -> -1"}},
    // A label's quote, backslash and line break escaped, a byte that is no
    // UTF-8 replaced; the failed lookup is the command's outcome.
    {.name = "label_escaped",
     .args = {"-p", "eth", "-B", "a\"b\\c\xff\nx"},
     .out = family("command_success",
                   {{eth("get_portid", "interface=\"a\\\"b\\\\c\xef\xbf\xbd\\nx\""), "0"}}) +
            run(false),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"a\\\"b\\\\c\\xff\\x0ax\" -> -1"}},
    // Labels past a command's 512 bytes are never cut (two long names
    // would merge into one series): the command's samples are left out,
    // counted and said, and the run fails.
    {.name = "labels_too_long",
     .args = {"-p", "eth", "-B", repeat("\xc3\xa9", 300) + "1", "-B", repeat("\xc3\xa9", 300) + "2",
              "-B", "eth0_1"},
     .out = family("command_success", {{eth("get_portid", "interface=\"eth0_1\""), "1"}}) +
            family("port_info", {{"port=\"1\",device=\"eth0_1\"", "1"}}) +
            family("interface_port_id", {{"interface=\"eth0_1\"", "1"}}) + run(false, 2),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"" + repeat("\\xc3\\xa9", 300) + "1\" -> -1",
               "fapi_get_portid ifName=\"" + repeat("\\xc3\\xa9", 300) + "2\" -> -1",
               "fapi_get_portid ifName=\"eth0_1\" -> 1"},
     .err = "quorvel: metrics: 2 samples left out: a command's labels over 512 bytes\n"},
    // Past the bound of 2048 samples every line still runs; the samples
    // past it are left out and counted, and the run fails.
    {.name = "samples_past_bound",
     .args = {"-p", "-b", "{dir}/poll"},
     .out = kPastBound.out + run(false, 52),
     .status = 1,
     .calls = kPastBound.calls,
     .err = "quorvel: metrics: 52 samples left out: more than 2048 samples\n",
     .env = {{"QUORVEL_SIM_VALUE", "portid=3"}},
     .files = {{.name = "poll", .content = kPastBound.batch}}},
    // A refused port keeps the word it was given as its label: two refused
    // ports are two series.
    {.name = "usage_error",
     .args = {"--prometheus", "-f", "-b", "{dir}/poll"},
     .out = family("command_success", {{rmon("16"), "0"},
                                       {eth("get_rate", "port=\"0\""), "0"},
                                       {eth("get_rate", "port=\"-1\""), "0"}}) +
            run(false),
     .status = 2,
     .err = "quorvel: {dir}/poll:1: failed, status 2\n"
            "quorvel: {dir}/poll:2: failed, status 2\n"
            "quorvel: {dir}/poll:3: failed, status 2\n",
     .files = {{.name = "poll", .content = "eth -J 16\neth -Y 0\neth -Y -1\n"}}},
    {.name = "version",
     .args = {"-p", "--version"},
     .out = family("command_success", {{"", "1"}}) + run(true)},
    // JSON or metrics, not both: the JSON document says why.
    {.name = "with_json",
     .args = {"-p", "-j", "eth", "-J", "2"},
     .out = "[{\"error\":\"usage: quorvel [-j | -p] [-o FILE] [-f] [-b FILE | WORDS]\"}]\n",
     .status = 2,
     .err = "quorvel: usage: quorvel [-j | -p] [-o FILE] [-f] [-b FILE | WORDS]\n"});
