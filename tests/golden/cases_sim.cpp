// The simulated gateway's own refusals, as a run of the tool shows them: a
// state file that is not a regular file or is too large, and numbers in its
// variables outside their field's range. Each fails the platform call with
// -1 and one line on standard error; none may hang or read the file whole.
#include <string>
#include <utility>
#include <vector>

#include "golden.h"

namespace {

using golden::Case;

const std::string kHeader = "quorvel-sim state 1\n";
constexpr size_t kBound = 1 << 20;  // the largest state file read

// The state file holds the header, then one comment line of '#', `size`
// bytes in all.
golden::File state_of_size(size_t size) {
  return {.name = "state",
          .content = kHeader,
          .repeat = size - kHeader.size() - 1,
          .byte = '#',
          .tail = "\n"};
}

// A query that the simulator refuses with one line.
Case refused(std::string name, std::pair<std::string, std::string> env, std::string problem,
             std::vector<golden::File> files = {}) {
  return {.name = std::move(name),
          .args = {"eth", "-X", "2"},
          .out = "port=2\nport status failed\nInvalid Command \n",
          .status = 255,
          .calls = {"fapi_port_getstatus port=2 -> -1"},
          .err = "quorvel-sim: " + problem + "\n",
          .env = {std::move(env)},
          .files = std::move(files)};
}

// A number outside the range of its field makes its entry bad.
struct BadNumber {
  std::string name, variable, entry;
};

std::vector<Case> bad_number_cases() {
  const std::vector<BadNumber> rows = {
      {"result_past_32_bits", "QUORVEL_SIM_RESULT", "fapi_port_getstatus=2147483648"},
      {"result_below_32_bits", "QUORVEL_SIM_RESULT", "fapi_port_getstatus=-2147483649"},
      {"result_largest_64_bits", "QUORVEL_SIM_RESULT", "fapi_port_getstatus=18446744073709551615"},
      {"result_2_to_63", "QUORVEL_SIM_RESULT", "fapi_port_getstatus=0x8000000000000000"},
      {"value_signed_past_32_bits", "QUORVEL_SIM_VALUE", "portStatus=4294967296"},
      {"value_signed_largest_64_bits", "QUORVEL_SIM_VALUE", "portStatus=18446744073709551615"},
      {"value_byte_past_8_bits", "QUORVEL_SIM_VALUE", "sys.qosEnabled=256"},
      {"value_unsigned_negative", "QUORVEL_SIM_VALUE", "rmon.dropEvents=-1"},
      {"value_past_64_bits", "QUORVEL_SIM_VALUE", "cpu.cpuCycles=18446744073709551616"},
  };
  std::vector<Case> cases;
  for (const BadNumber &r : rows)
    cases.push_back(
        refused(r.name, {r.variable, r.entry}, r.variable + ": bad entry \"" + r.entry + "\""));
  return cases;
}

}  // namespace

GOLDEN_CASES(SimStateRefusal,
             // The tool's standard output is a pipe: opening it to read would wait
             // for a writer.
             refused("fifo", {"QUORVEL_SIM_STATE", "/proc/self/fd/1"},
                     "/proc/self/fd/1: not a regular file"),
             refused("device", {"QUORVEL_SIM_STATE", "/dev/null"}, "/dev/null: not a regular file"),
             refused("over_bound", {"QUORVEL_SIM_STATE", "{dir}/state"},
                     "{dir}/state: larger than 1048576 bytes", {state_of_size(kBound + 1)}));

GOLDEN_CASES(SimBadNumber, bad_number_cases());

// What lies just inside the bounds is taken.
GOLDEN_CASES(SimBound,
             {.name = "state_at_bound",
              .args = {"eth", "-X", "2"},
              .out = "port=2\nStatus=1\n",
              .calls = {"fapi_port_getstatus port=2 -> 0"},
              .files = {state_of_size(kBound)}},
             {.name = "value_signed_lowest",
              .args = {"eth", "-X", "2"},
              .out = "port=2\nStatus=-2147483648\n",
              .calls = {"fapi_port_getstatus port=2 -> 0"},
              .env = {{"QUORVEL_SIM_VALUE", "portStatus=-2147483648"}}},
             {.name = "value_signed_highest",
              .args = {"eth", "-X", "2"},
              .out = "port=2\nStatus=2147483647\n",
              .calls = {"fapi_port_getstatus port=2 -> 0"},
              .env = {{"QUORVEL_SIM_VALUE", "portStatus=0x7fffffff"}}});
