// The cpu subcommand: loads and unloads the processor statistics service and
// prints the event counters of one processor.
#include "cpu/cpu.h"

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/json.h"
#include "common/optparse.h"
#include "common/out.h"
#include "common/text.h"
#include "main/handlers.h"
#include "main/option_list.h"
#include "platform/sysfapi.h"

namespace {

constexpr const char *kCpuInfo = "/proc/cpuinfo";
constexpr const char *kStars =
    "**********************************************************************************";
static_assert(__builtin_strlen(kStars) == 82);

// Event names in the order of their mask bits: the name at index k selects
// bit 1 << k, whose counter lies at offset 8 * k of ProcessorStat. The first
// name is spelt the way the service has always spelt it.
constexpr char kEvents[][22] = {
    "Intructions",    "ICacheMissStallCycles", "DCacheMissStallCycles",
    "ITLBMissCycles", "DTLBMissCycles",        "CPUCycles",
};
constexpr uint32_t kAllEvents = (1u << (sizeof kEvents / sizeof kEvents[0])) - 1;

// -I and -U take a value, which is not used; -G takes none.
constexpr const char *kOptionString = "I:U:G";

constexpr qv::LongOption kLongOptions[] = {
    {"cpu_init", qv::no_argument, nullptr, 'i'},
    {"cpu_uninit", qv::no_argument, nullptr, 'u'},
    {"cpu_get", qv::no_argument, nullptr, 'g'},
    {nullptr, 0, nullptr, 0},
};

void processor_cli_print_usage() {
  qv::out::line("Usage: quorvel cpu --<option> <param1> <param2>");
  qv::out::line(kStars);
  qv::out::line(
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
      "\t\t quorvel cpu -G 1 CPUCycles ");
  qv::out::line(kStars);
}

// The processor count of /proc/cpuinfo; 0 when it cannot be opened.
int32_t count_processors() {
  FILE *file = fopen(kCpuInfo, "r");
  if (file == nullptr) {
    const char *reason = strerror(errno);
    qv::out::format("Failed to open file: %s Error: %s \n", kCpuInfo, reason);
    return 0;
  }
  int32_t count = qv::cpu::count_processors(file);
  fclose(file);
  return count;
}

uint32_t event_mask(const char *name) {
  if (name == nullptr) return kAllEvents;
  for (uint32_t k = 0; k < sizeof kEvents / sizeof kEvents[0]; k++)
    if (strcmp(name, kEvents[k]) == 0) return 1u << k;
  return 0;
}

// quorvel cpu -G [<processor number> [<event name>]]: the two parameters are
// the words at positions 3 and 4, wherever the option stood.
qv::End::Code query(int argc, char **argv) {
  ProcessorStat stat;
  memset(&stat, 0, sizeof stat);
  const char *event = nullptr;
  if (argc > 3) {
    stat.processorNumber = qv::atoi32(argv[3]);
    qv::json::num("processor", stat.processorNumber);
    if (count_processors() < stat.processorNumber) {
      qv::json::mark();
      qv::out::line("Please select valid Processor number");
      return qv::usage(qv::End::with(0));
    }
    if (argc > 4) event = argv[4];
  } else {
    stat.processorNumber = 1;
    qv::json::num("processor", stat.processorNumber);
  }
  stat.eventMask = event_mask(event);
  qv::json::unum("event_mask", stat.eventMask);

  int32_t result = fapi_processorstat_get(&stat);
  qv::json::result(result);
  if (result != 0) {
    qv::out::format("fapi get failed for processor stats!");
    return qv::End::with(result);
  }
  // Every counter the platform reports, in record order, one of which the
  // plain lines leave out.
  static constexpr char kKeys[][25] = {
      "instructions",     "icache_miss_stall_cycles", "dcache_miss_stall_cycles",
      "itlb_miss_cycles", "dtlb_miss_cycles",         "cpu_cycles"};
  static_assert(offsetof(ProcessorStat, instructions) == 0);
  for (unsigned k = 0; k < sizeof kKeys / sizeof kKeys[0]; k++) {
    uint64_t value;
    memcpy(&value, reinterpret_cast<const unsigned char *>(&stat) + 8 * k, sizeof value);
    qv::json::unum(kKeys[k], value);
  }
  qv::out::format("Intructions: %llu \n", static_cast<unsigned long long>(stat.instructions));
  qv::out::format("DCacheMissStallCycles: %llu \n",
                  static_cast<unsigned long long>(stat.dcacheMissStallCycles));
  qv::out::format("ITLBMissCycles: %llu \n", static_cast<unsigned long long>(stat.itlbMissCycles));
  qv::out::format("DTLBMissCycles: %llu \n", static_cast<unsigned long long>(stat.dtlbMissCycles));
  qv::out::format("CPUCycles: %llu \n", static_cast<unsigned long long>(stat.cpuCycles));
  return qv::End::with(0);
}

}  // namespace

int32_t qv::cpu::count_processors(FILE *cpuinfo) {
  char piece[512];
  int32_t count = 0;
  while (fgets(piece, sizeof piece, cpuinfo) != nullptr)
    if (strstr(piece, "processor") != nullptr) count++;
  return count;
}

qv::End::Code sys_Processor_Main(int argc, char **argv) {
  if (argc == 2) {
    qv::json::begin("cpu", nullptr);
    qv::out::line("Incomplete Command");
    processor_cli_print_usage();
    return qv::usage(qv::End::with(0));
  }

  // Only the first option counts; the parser's own diagnostics stay on.
  qv::OptParser parser;
  int c = parser.getopt_long(argc, argv, kOptionString, kLongOptions, nullptr);
  static constexpr char kCommands[][11] = {"cpu_init", "cpu_uninit", "cpu_get"};
  const char *command = nullptr;
  for (unsigned i = 0; i < 3; i++)
    if (c == kLongOptions[i].val || c == kOptionString[i * 2] /* I, U, G */) command = kCommands[i];
  if (c != -1) qv::json::begin("cpu", command);
  switch (c) {
    case -1:
      return qv::End::with(0);
    case 'I':
    case 'i': {
      int32_t result = fapi_processorstat_init();
      qv::json::result(result);
      qv::out::line(result == 0 ? "Sucessfully load modules for processor stats!!"
                                : "Failed to load modules for processor stats!!");
      return qv::End::with(result);
    }
    case 'U':
    case 'u': {
      int32_t result = fapi_processorstat_uninit();
      qv::json::result(result);
      qv::out::line(result == 0 ? "Sucessfully unload modules for processor stats!!"
                                : "Failed to unload modules for processor stats!!");
      return qv::End::with(result);
    }
    case 'G':
    case 'g':
      return query(argc, argv);
    default:  // unknown option, or -I/-U without its value
      processor_cli_print_usage();
      return qv::usage(qv::End::with(0));
  }
}

// For the manual page and completion checks (main/option_list.h).
void qv::list_cpu_options(const char *subcommand, OptionSink sink, void *context) {
  list_option_letters(subcommand, kOptionString, sink, context);
  for (const LongOption *o = kLongOptions; o->name; o++) sink({subcommand, 0, o->name}, context);
}
