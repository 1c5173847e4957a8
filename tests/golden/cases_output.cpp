// Output that cannot be written is never reported as a success: on a full
// device, a closed descriptor and a pipe whose reader has gone away (with
// SIGPIPE ignored) the tool says so on standard error and exits with status
// 1, unless the run failed on its own; the short eth syntax makes no further
// platform call once a command's output is lost.
#include <string>
#include <vector>

#include "golden.h"

namespace {

using golden::Case;
using golden::Stdout;

struct Sink {
  const char *name;
  Stdout to;
  const char *reason;  // strerror of the failed write
};

const Sink kSinks[] = {
    {"full", Stdout::Full, "No space left on device"},
    {"closed", Stdout::Closed, "Bad file descriptor"},
    {"gone", Stdout::Gone, "Broken pipe"},
};

struct Run {
  const char *name;
  std::vector<std::string> args;
  std::vector<std::string> calls;
  bool writes = true;  // false: nothing to write, so nothing is lost
};

// A query, a setting (its platform call is still made, once), a help
// screen and the version line.
const std::vector<Run> kRuns = {
    {"query", {"eth", "-X", "2"}, {"fapi_port_getstatus port=2 -> 0"}},
    {"setting", {"eth", "-N", "2", "100"}, {"fapi_port_setbitrate port=2 rate=100 -> 0"}},
    {"long_setting",
     {"eth", "--set_rate", "portid=2", "rate=100"},
     {"fapi_port_setbitrate port=2 rate=100 -> 0"}},
    {"help", {"eth", "-h"}, {}},
    {"top_help", {"--help"}, {}},
    {"version", {"--version"}, {}},
    {"led",
     {"led", "-T", "1", "-L", "5"},
     {"FAPI_LEDSetAttribute led=5 trigger=1 "
      "brightness=100 delayOn=0 delayOff=0 -> 0"},
     false},
    // The short syntax stops after the first command whose output is lost.
    {"short_stops", {"eth", "-J", "1", "-J", "1", "-X", "2"}, {"fapi_rmon_get port=1 -> 0"}},
};

std::vector<Case> lost_output_cases() {
  std::vector<Case> cases;
  for (const Sink &s : kSinks)
    for (const Run &r : kRuns)
      cases.push_back(
          {.name = std::string(r.name) + "_" + s.name,
           .args = r.args,
           .status = r.writes ? 1 : 0,
           .calls = r.calls,
           .err = r.writes ? std::string("quorvel: write error: ") + s.reason + "\n" : "",
           .stdout_to = s.to,
           .sigpipe_ignored = s.to == Stdout::Gone});
  return cases;
}

}  // namespace

GOLDEN_CASES(LostOutput, lost_output_cases());

GOLDEN_CASES(LostOutputOwnStatus,
             // A run that fails on its own keeps its status.
             {.name = "failure_keeps_status",
              .args = {"eth", "-A", "1"},
              .status = 255,
              .calls = {"fapi_sys_init -> -1"},
              .err = "quorvel: write error: No space left on device\n",
              .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-1"}},
              .stdout_to = Stdout::Full},
             // With SIGPIPE at its default the tool dies of it, as every filter does,
             // at its first write: -B writes only after its platform call.
             {.name = "gone_sigpipe_default",
              .args = {"eth", "-B", "eth0_1", "-B", "eth0_1"},
              .calls = {"fapi_get_portid ifName=\"eth0_1\" -> 1"},
              .stdout_to = Stdout::Gone,
              .signal = 13});
