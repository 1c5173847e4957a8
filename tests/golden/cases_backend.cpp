// quorvel --backend on the simulated gateway: it says that it is the
// simulator, names its state file and shows the records it keeps, in the
// keys the Linux backend uses; it calls no operation and changes nothing
// (the journal stays empty).
#include "golden.h"
#include "golden_paths.h"

namespace {

const char kFresh[] =
    "backend: simulator\n"
    "state_file: {dir}/state\n"
    "leds:\n"
    "interface_states:\n"
    "acceleration: started=no lan_enabled=no wan_enabled=no lan= wan=\n";

}  // namespace

GOLDEN_CASES(Backend, {.name = "fresh", .args = {"--backend"}, .out = kFresh},
             // What the earlier runs set is read back: the LED's trigger and its
             // record, an interface state, acceleration started with an interface
             // on each side.
             {.name = "records_kept",
              .args = {"--backend"},
              .out = "backend: simulator\n"
                     "state_file: {dir}/state\n"
                     "leds:\n"
                     "  led=3 trigger=1 attributes={brightness=100 delayOn=200 delayOff=300}\n"
                     "interface_states:\n"
                     "  type=2 state=1\n"
                     "  type=7 state=4\n"
                     "acceleration: started=yes lan_enabled=no wan_enabled=no lan=eth0 wan=eth1\n",
              .netdev = "eth0: 0 0\neth1: 0 0\n",
              .setup = {{"led", "-T", "1", "-L", "3", "-N", "200", "-P", "300"},
                        {"interface", "-I", "2", "-S", "1"},
                        {"interface", "-I", "7", "-S", "4"},
                        {"eth", "-S", "1"},
                        {"eth", "-R", "eth0", "LAN"},
                        {"eth", "-R", "eth1", "WAN"}}},
             // Words after it are not read, as after --version.
             {.name = "words_after", .args = {"--backend", "eth", "-A", "1"}, .out = kFresh},
             // The simulator's --version stays the tool's alone: it names no backend.
             {.name = "version_unchanged", .args = {"--version"}, .out = golden::kVersionLine});
