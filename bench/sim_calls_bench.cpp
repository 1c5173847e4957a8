// Platform calls per second of the simulated gateway: a call that changes
// the state (locked, read, written aside and renamed) and a query (locked
// and read). The state file lives in $TMPDIR (default /tmp), so the figure
// is that of the disk under it.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/ethfapi.h"

namespace {

// A fresh state file in a temporary directory, removed afterwards.
struct StateDir {
  std::string dir;
  StateDir() {
    const char *tmp = getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/sim_calls_bench.XXXXXX";
    if (!mkdtemp(dir.data())) abort();
    setenv("QUORVEL_SIM_STATE", (dir + "/state").c_str(), 1);
    unsetenv("QUORVEL_SIM_JOURNAL");
    unsetenv("QUORVEL_SIM_RESULT");
    unsetenv("QUORVEL_SIM_VALUE");
  }
  ~StateDir() {
    for (const char *name : {"/state", "/state.lock", "/state.tmp"}) unlink((dir + name).c_str());
    rmdir(dir.c_str());
  }
};

void BM_SetBitrate(benchmark::State &state) {
  StateDir d;
  int32_t rates[] = {10, 100, 1000};
  long n = 0;
  for (auto _ : state)
    if (fapi_port_setbitrate(2, rates[n++ % 3]) != 0) state.SkipWithError("call failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetBitrate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetBitrate(benchmark::State &state) {
  StateDir d;
  fapi_port_setbitrate(2, 100);  // a state file to read
  PortInfo info;
  for (auto _ : state)
    if (fapi_port_getbitrate(2, &info) != 0) state.SkipWithError("call failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetBitrate)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
