// The acceleration configuration reader on large generated files: the cost
// per line and per byte stays flat from ten thousand to a million lines, and
// long lines cost no more per byte than short ones.
//
// The platform's attach is replaced by a counter here, so that the numbers
// are the reader's own and not those of whatever platform is linked.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "eth/eth.h"

namespace {

long g_attached = 0;

// The generated files, in a temporary directory removed at exit.
struct Files {
  std::string dir;
  std::map<std::string, std::string> paths;
  const std::string &work_dir() {
    if (dir.empty()) {
      const char *tmp = getenv("TMPDIR");
      dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/ppa_cfg_bench.XXXXXX";
      if (!mkdtemp(dir.data())) abort();
    }
    return dir;
  }
  ~Files() {
    for (auto &entry : paths) unlink(entry.second.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
};
Files g_files;

// Writes the file once per key and returns its path.
template <typename Fill>
const std::string &file(const std::string &key, Fill fill) {
  auto found = g_files.paths.find(key);
  if (found != g_files.paths.end()) return found->second;
  std::string path = g_files.work_dir() + "/" + key + ".cfg";
  FILE *f = fopen(path.c_str(), "w");
  if (!f) abort();
  fill(f);
  fclose(f);
  return g_files.paths.emplace(key, path).first->second;
}

long file_size(const std::string &path) {
  FILE *f = fopen(path.c_str(), "r");
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fclose(f);
  return size;
}

// A typical file: every kind of entry, comments and empty entries, no line
// that makes the reader print.
void typical_lines(FILE *f, long lines) {
  for (long i = 0; i < lines; i++) {
    switch (i % 6) {
      case 0:
        fprintf(f, "# interface group %ld\n", i / 6);
        break;
      case 1:
        fprintf(f, "add_lan:eth0_%ld\n", i % 1000);
        break;
      case 2:
        fprintf(f, "add_lan:  eth0_%ld br%ld\n", i % 1000, i % 10);
        break;
      case 3:
        fprintf(f, "add_base:br%ld\n", i % 10);
        break;
      case 4:
        fprintf(f, "add_wan:eth1.%ld\n", i % 4096);
        break;
      default:
        fputs("add_wan:\n", f);
        break;
    }
  }
}

void run_reader(benchmark::State &state, const std::string &path, long lines) {
  for (auto _ : state) {
    if (qv::eth::ppa_load_cfg_file(path.c_str()) != 0) state.SkipWithError("reader failed");
  }
  state.SetBytesProcessed(state.iterations() * file_size(path));
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetComplexityN(lines);
}

void BM_Lines(benchmark::State &state) {
  long lines = state.range(0);
  const std::string &path =
      file("lines" + std::to_string(lines), [&](FILE *f) { typical_lines(f, lines); });
  run_reader(state, path, lines);
}
BENCHMARK(BM_Lines)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Sixteen comment lines of the given length, then one entry: lines longer
// than the line buffer are read past in pieces, and the time follows the
// bytes.
void BM_LongLines(benchmark::State &state) {
  long length = state.range(0);
  const std::string &path = file("long" + std::to_string(length), [&](FILE *f) {
    std::string line(length, 'x');
    line.front() = '#';
    line.back() = '\n';
    for (int i = 0; i < 16; i++) fputs(line.c_str(), f);
    fputs("add_wan:eth1\n", f);
  });
  run_reader(state, path, 17);
  state.SetComplexityN(length);
}
BENCHMARK(BM_LongLines)
    ->RangeMultiplier(16)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

// Stands in for the platform's attach.
extern "C" int32_t fapi_sys_if_attach(PPAInterface *) {
  g_attached++;
  return 0;
}

BENCHMARK_MAIN();
