// The Linux backend's configuration: /etc/quorvel/linux.conf, or the file
// named by QUORVEL_LINUX_CONFIG. It is read on the first operation, and
// again by the first after the file changed (its inode, size or
// modification time); a missing file is an empty configuration. Each bad
// line (a directive given twice for the same port, LED type, counter ...
// included) is reported once on stderr ("quorvel-linux: FILE:LINE:
// problem") and every operation then fails with -EINVAL.
#pragma once

#include <stdint.h>

#include "shared_name.h"

namespace qvlinux {

constexpr int kPorts = 15;       // switch ports 1..15
constexpr int kLeds = 33;        // LED types 0..32
constexpr int kIfTypes = 22;     // interface types 0..21
constexpr int kIfStates = 6;     // interface states 0..5
constexpr int kEvents = 6;       // counters of ProcessorStat
constexpr int kMaxModules = 32;  // module lines
constexpr int kNameSize = 64;    // module and LED class names, NUL included
constexpr int kPathSize = 256;   // paths, NUL included
constexpr int kIfNameSize = 16;  // interface names, NUL included (IFNAMSIZ)

struct Pattern {
  enum Kind : uint8_t { Unset, Off, On, Timer } kind;
  uint32_t on_ms, off_ms;  // Timer
};

// A perf event (perf_event_attr's type and config).
struct Event {
  bool set;
  uint32_t type;
  uint64_t config;
};

struct Config {
  char port[kPorts + 1][kIfNameSize];  // port[1..15]: the interface; "": not mapped
  int nmodules;                        // 0: the backend's own list
  char module[kMaxModules][kNameSize];
  char led[kLeds][kNameSize];  // LED class name of each LED type; "": none
  int8_t state_led[kIfTypes];  // LED type showing an interface type; -1: none
  Pattern pattern[kIfStates];  // what that LED does in each interface state
  Event event[kEvents];        // ProcessorStat counters, in record order
  uint32_t window_ms;          // counting window of the processor counters
  char nft[kPathSize];         // the nft program
  uint32_t nft_timeout_ms;     // how long nft may take before it is killed
  bool offload;                // hardware offload of the flowtable
  char store[kPathSize];       // the durable store
  // The directives given once so far, while the file is read.
  enum Once : uint8_t { kWindow = 1, kNft = 2, kOffload = 4, kStore = 8 };
  uint8_t given;
};

// The configuration of this process, read on first use and after a change: 0 and *config, or
// -EINVAL after a bad line.
int config(const Config **config) QV_SHARED_NAME("qv_config");

// The interface of a mapped port: 0, or -ENODEV for a port that is not
// mapped (any number outside 1..15 included); -EINVAL for a bad file.
int port_interface(int32_t port, const char **ifname);

// The path of the configuration file this process reads: the one
// QUORVEL_LINUX_CONFIG names, else /etc/quorvel/linux.conf. `named`: the
// variable named it.
const char *config_path(bool *named = nullptr) QV_SHARED_NAME("qv_config_path");

// Writes "quorvel-linux: <where>: <problem>" on stderr (report.h); the
// durable store's way of telling its failures too.
void complain(const char *where, const char *fmt, ...) QV_SHARED_NAME("qv_complain")
    __attribute__((format(printf, 2, 3)));

// For tests: parses `path` into `config` as the first operation would.
int read_config_file(const char *path, Config *config) QV_SHARED_NAME("qv_read_config_file");

}  // namespace qvlinux
