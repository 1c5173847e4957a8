// quorvel eth -J / --rmon_get: a port's traffic counters, the checks of both
// syntaxes in their order, and the status of a failed read.
#include <string>

#include "golden.h"
#include "rmon_values.h"

namespace {

using golden::Case;

const std::string &kValues = golden::kRmonValues;

// The report expected for kValues. Distinct values make a swapped field show up as a wrong number
// on a known line. The wide values would expose a cut to 32 bits: 0x123456789 must print as
// 4886718345, where the low half alone would give 591751049, and 0x100000000 received packets must
// print as 4294967296, where the low half would give 0. The reserved bytes have no line here, so
// printing them would break the match. The labels are expected output, letter for letter, and
// change together with the program's text.
const std::string kCounters =
    "DropEvents=1\n"
    "Recieved Bytes=4886718345\n"
    "Trasmitted Bytes=18446744073709551615\n"
    "Recieved Packets=4294967296\n"
    "BroadcastPackets=4294967295\n"
    "MulticastPackets=6\n"
    "CRCErroredPackets=7\n"
    "UndersizePackets=8\n"
    "OversizePackets=9\n"
    "Packets64Bytes=10\n"
    "Packets65to127Bytes=11\n"
    "Packets128to255Bytes=12\n"
    "Packets256to511Bytes=13\n"
    "Packets512to1023Bytes=14\n"
    "Packets1024to1518Bytes=15\n";

// Shared by both syntaxes, though what comes before it differs. The short form rejects 0, 16 and a
// word without digits before echoing a port, so this text stands without a port line. The long
// form has already printed one newline when it rejects 0 or -1, and has echoed the port when it
// rejects 16. These cases list no calls, because a rejected port must not reach the read.
const std::string kInvalidPort = "Invalid PortId Entered\n";

// The 32-bit counters above the signed range: printed unsigned.
const std::string kHighValues =
    "rmon.dropEvents=3000000000,rmon.broadcastPackets=3000000001,"
    "rmon.multicastPackets=3000000002,rmon.crcErroredPackets=3000000003,"
    "rmon.undersizePackets=3000000004,rmon.oversizePackets=3000000005,"
    "rmon.packets64Bytes=3000000006,rmon.packets65to127Bytes=3000000007,"
    "rmon.packets128to255Bytes=3000000008,rmon.packets256to511Bytes=3000000009,"
    "rmon.packets512to1023Bytes=3000000010,rmon.packets1024to1518Bytes=3000000011,"
    "rmon.rxBytes=1,rmon.txBytes=2,rmon.rxPackets=3";
// The report for kHighValues, in the printing order, which differs from the order of the settings
// above: the two byte totals and the received packets are set last but printed second to fourth.
// The twelve 32-bit counters run from 3000000000 to 3000000011, beyond 2147483647, so a signed
// conversion would turn the first into -1294967296. The three wide counters stay small here
// because kValues already covers their range.
const std::string kHighCounters =
    "DropEvents=3000000000\n"
    "Recieved Bytes=1\n"
    "Trasmitted Bytes=2\n"
    "Recieved Packets=3\n"
    "BroadcastPackets=3000000001\n"
    "MulticastPackets=3000000002\n"
    "CRCErroredPackets=3000000003\n"
    "UndersizePackets=3000000004\n"
    "OversizePackets=3000000005\n"
    "Packets64Bytes=3000000006\n"
    "Packets65to127Bytes=3000000007\n"
    "Packets128to255Bytes=3000000008\n"
    "Packets256to511Bytes=3000000009\n"
    "Packets512to1023Bytes=3000000010\n"
    "Packets1024to1518Bytes=3000000011\n";

}  // namespace

// An exit status keeps the low eight bits of the handler's result, so -1 is expected as 255 and -5
// as 251, while 3 stays 3. In short_failure_kept the results "-5:0" are used up in call order:
// port 2 fails, port 3 succeeds and prints its counters, and the run still ends with 251. A failed
// read leaves the port echo in place and prints no counters. In the glued form "-J3" the 3 is not
// taken as the port: the option complaint comes first, then the port error, and nothing is read.
GOLDEN_CASES(
    EthRmon,
    {.name = "short",
     .args = {"eth", "-J", "2"},
     .out = "\nPort Id=2\n" + kCounters,
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kValues}}},
    {.name = "short_lowest_port",
     .args = {"eth", "-J", "1"},
     .out = "\nPort Id=1\n" + kCounters,
     .calls = {"fapi_rmon_get port=1 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kValues}}},
    {.name = "short_highest_port",
     .args = {"eth", "-J", "15"},
     .out = "\nPort Id=15\n" + kCounters,
     .calls = {"fapi_rmon_get port=15 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kValues}}},
    {.name = "short_counters_above_signed_range",
     .args = {"eth", "-J", "2"},
     .out = "\nPort Id=2\n" + kHighCounters,
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kHighValues}}},
    {.name = "short_zero", .args = {"eth", "-J", "0"}, .out = kInvalidPort},
    {.name = "short_sixteen", .args = {"eth", "-J", "16"}, .out = kInvalidPort},
    {.name = "short_no_digits", .args = {"eth", "-J", "x"}, .out = kInvalidPort},
    {.name = "short_glued",
     .args = {"eth", "-J3"},
     .out = "Invalid option entered!!\n" + kInvalidPort},
    {.name = "short_fails",
     .args = {"eth", "-J", "2"},
     .out = "\nPort Id=2\nRMON stats command failed\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_rmon_get port=2 -> -1"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_rmon_get=-1"}}},
    // The failure stays the handler status after the next read succeeds,
    // and the parser goes on from the port word.
    {.name = "short_failure_kept",
     .args = {"eth", "-J", "2", "-J", "3"},
     .out = "\nPort Id=2\nRMON stats command failed\n\nPort Id=3\n" + kCounters +
            "Invalid Command \n",
     .status = 251,
     .calls = {"fapi_rmon_get port=2 -> -5", "fapi_rmon_get port=3 -> 0"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_rmon_get=-5:0"}, {"QUORVEL_SIM_VALUE", kValues}}},

    {.name = "long",
     .args = {"eth", "--rmon_get", "portid=2"},
     .out = "\n\nPort Id=2\n" + kCounters,
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kValues}}},
    {.name = "long_key_any_case",
     .args = {"eth", "--rmon_get", "PortID=3"},
     .out = "\n\nPort Id=3\n" + kCounters,
     .calls = {"fapi_rmon_get port=3 -> 0"},
     .env = {{"QUORVEL_SIM_VALUE", kValues}}},
    {.name = "long_only_equals",
     .args = {"eth", "--rmon_get", "="},
     .out = "Please enter the Valid parameter\n"},
    {.name = "long_wrong_key",
     .args = {"eth", "--rmon_get", "port=3"},
     .out = "Please enter the required parameters\n"},
    {.name = "long_no_value",
     .args = {"eth", "--rmon_get", "portid"},
     .out = "\nPlease pass the required parameters....!!!!\n"},
    {.name = "long_zero", .args = {"eth", "--rmon_get", "portid=0"}, .out = "\n" + kInvalidPort},
    {.name = "long_negative",
     .args = {"eth", "--rmon_get", "portid=-1"},
     .out = "\n" + kInvalidPort},
    // The upper bound is tested after the echo, and ends with status 0.
    {.name = "long_sixteen",
     .args = {"eth", "--rmon_get", "portid=16"},
     .out = "\n\nPort Id=16\n" + kInvalidPort},
    // A port past the 32-bit range reads as the largest one.
    {.name = "long_past_int32_max",
     .args = {"eth", "--rmon_get", "portid=2147483648"},
     .out = "\n\nPort Id=2147483647\n" + kInvalidPort},
    {.name = "long_fails",
     .args = {"eth", "--rmon_get", "portid=2"},
     .out = "\n\nPort Id=2\nRMON stats command failed\nInvalid Command \n",
     .status = 3,
     .calls = {"fapi_rmon_get port=2 -> 3"},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_rmon_get=3"}}});
