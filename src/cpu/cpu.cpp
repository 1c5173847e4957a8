// The cpu subcommand: loads and unloads the processor statistics service and
// prints the event counters of one processor.
#include "cpu/cpu.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "main/handlers.h"
#include "main/option_list.h"
#include "platform/sysfapi.h"

namespace {

constexpr const char *kCpuInfo = "/proc/cpuinfo";
constexpr const char *kStars =
    "**********************************************************************************";
static_assert(__builtin_strlen(kStars) == 82);

// The events in the order of their mask bits: the event at index k selects
// bit 1 << k, whose counter lies at offset 8 * k of ProcessorStat. Each has
// its name (spelt the way the service has always spelt it) and the key of
// its counter in JSON.
constexpr const char *kEventTexts[][2] = {
    {"Intructions", "instructions"},
    {"ICacheMissStallCycles", "icache_miss_stall_cycles"},
    {"DCacheMissStallCycles", "dcache_miss_stall_cycles"},
    {"ITLBMissCycles", "itlb_miss_cycles"},
    {"DTLBMissCycles", "dtlb_miss_cycles"},
    {"CPUCycles", "cpu_cycles"},
};
constexpr unsigned kEventCount = sizeof kEventTexts / sizeof kEventTexts[0];
constexpr auto &kEvents = qv::kTextTable<kEventTexts>;
// Text `column` of event `k`: every event has both.
const char *event_text(unsigned k, unsigned column) {
  return kEvents.block.text + kEvents.rows[k][column];
}
constexpr uint32_t kAllEvents = (1u << kEventCount) - 1;
static_assert(offsetof(ProcessorStat, instructions) == 0);

// -I and -U take a value, which is not used; -G takes none.
constexpr const char *kOptionString = "I:U:G";

constexpr qv::LongOption kLongOptions[] = {
    {"cpu_init", qv::no_argument, nullptr, 'i'},
    {"cpu_uninit", qv::no_argument, nullptr, 'u'},
    {"cpu_get", qv::no_argument, nullptr, 'g'},
    {nullptr, 0, nullptr, 0},
};

// The usage text between the two lines of stars.
constexpr const char kUsageText[] =
    "\tUsage:\n"
    "\t\t-I 1 \tInitialize the processor stat module\n"
    "\t\t-G\t\tShows processor counter values for below Event Names:\n"
    "\t\tIntructions\n"
    "\t\tDCacheMissStallCycles\n"
    "\t\tITLBMissCycles\n"
    "\t\tDTLBMissCycles\n"
    "\t\tCPUCycles\n"
    "\t Usage:\n"
    "\t\t quorvel cpu -G <processor number> <Event Name>\n"
    "\t Example :\n"
    "\t\t quorvel cpu -G 1 CPUCycles ";

void processor_cli_print_usage() {
  qv::out::format("Usage: quorvel cpu --<option> <param1> <param2>\n%s\n%s\n%s\n", kStars,
                  kUsageText, kStars);
}

// The processor count of /proc/cpuinfo; 0 when it cannot be opened.
int32_t count_processors() {
  FILE *file = fopen(kCpuInfo, "r");
  if (file == nullptr) {
    qv::out::format("Failed to open file: %s Error: %m \n", kCpuInfo);  // %m: errno's text
    return 0;
  }
  int32_t count = qv::cpu::count_processors(file);
  fclose(file);
  return count;
}

uint32_t event_mask(const char *name) {
  if (name == nullptr) return kAllEvents;
  for (uint32_t k = 0; k < kEventCount; k++)
    if (qv::equals(name, event_text(k, 0))) return 1u << k;
  return 0;
}

// The record of a query, kept out of the handler's stack frame.
ProcessorStat stat;

// quorvel cpu -G [<processor number> [<event name>]]: the two parameters are
// the words at positions 3 and 4, wherever the option stood.
int query(int argc, char **argv) {
  stat = {};
  stat.processorNumber = argc > 3 ? qv::atoi32(argv[3]) : 1;
  qv::json::num("processor", stat.processorNumber);
  if (argc > 3 && count_processors() < stat.processorNumber) {
    qv::json::mark();
    qv::out::line("Please select valid Processor number");
    return qv::usage();
  }
  stat.eventMask = event_mask(argc > 4 ? argv[4] : nullptr);
  qv::json::num("event_mask", static_cast<int32_t>(stat.eventMask));  // six bits at most

  int32_t result = fapi_processorstat_get(&stat);
  qv::json::result(result);
  if (result != 0) {
    qv::out::format("fapi get failed for processor stats!");
    return result;
  }
  // Every counter the platform reports; the plain lines leave out the
  // instruction cache's.
  for (unsigned k = 0; k < kEventCount; k++) {
    uint64_t value;
    memcpy(&value, reinterpret_cast<const unsigned char *>(&stat) + 8 * k, sizeof value);
    qv::json::unum(event_text(k, 1), value);
    if (k != 1)
      qv::out::format("%s: %llu \n", event_text(k, 0), static_cast<unsigned long long>(value));
  }
  return 0;
}

}  // namespace

int32_t qv::cpu::count_processors(FILE *cpuinfo) {
  static char piece[512];  // not on the stack, where an array needs a guard
  int32_t count = 0;
  while (fgets(piece, sizeof piece, cpuinfo) != nullptr)
    if (strstr(piece, "processor") != nullptr) count++;
  return count;
}

int sys_Processor_Main(int argc, char **argv) {
  // The command by its letter, short or long: 0 loads, 1 unloads, 2 reads
  // the counters, 3 is none (no option word, an unknown option, or -I/-U
  // without its value); its name is its long option's.
  unsigned command = 3;
  if (argc != 2) {
    // Only the first option counts; the parser's own diagnostics stay on.
    int c = qv::parser.getopt_long(argc, argv, kOptionString, kLongOptions, nullptr);
    if (c == -1) return 0;
    command = 0;
    while (command < 3 && c != kLongOptions[command].val && c != kOptionString[command * 2])
      command++;
  }
  qv::json::begin("cpu", command < 3 ? kLongOptions[command].name : nullptr);
  if (command == 3) {
    if (argc == 2) qv::out::line("Incomplete Command");
    processor_cli_print_usage();
    return qv::usage();
  }
  if (command == 2) return query(argc, argv);
  bool load = command == 0;
  int32_t result = load ? fapi_processorstat_init() : fapi_processorstat_uninit();
  qv::json::result(result);
  qv::out::format("%s %s modules for processor stats!!\n",
                  result == 0 ? "Sucessfully" : "Failed to", load ? "load" : "unload");
  return result;
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_cpu_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
  for (const LongOption *o = kLongOptions; o->name; o++) sink({subcommand, 0, o->name}, context);
}
