// quorvel cpu: loading and unloading the statistics service, the processor
// count from /proc/cpuinfo, the event mask and the printed counters.
#include <string>
#include <utility>
#include <vector>

#include "golden.h"

namespace {

// Parentheses are needed here: with braces the initializer-list constructor would win and give two
// characters, one of code 82 and a star, not 82 stars. It must stay above kUsage, which copies it
// twice, because globals of one source file are initialized in the order of their definitions.
const std::string kStars(82, '*');
// Expected on standard output after "Incomplete Command" when the word cpu stands alone, and by
// itself when the option parser rejects an option; the parser's own message is then checked apart,
// in .err. The spelling "Intructions" has to stay: event names are compared exactly, and the cases
// below show that "Intructions" selects mask 1 while "Instructions" selects 0. The blank before
// the line break after the last CPUCycles is part of the expected text too.
const std::string kUsage = "Usage: quorvel cpu --<option> <param1> <param2>\n" + kStars +
                           "\n"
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
                           "\t\t quorvel cpu -G 1 CPUCycles \n" +
                           kStars + "\n";

// Closes the output of the cases whose platform call returns a nonzero status. The small c in
// "command" and the blank before the line break both count: the eth cases expect "Invalid Command"
// with a capital C, so the two texts cannot share one constant.
const std::string kFail = "Invalid command \n";
// A refusal is not a failure in the exit status: refused() sets no .status, just as query() sets
// none, and kFail does not follow this line.
const std::string kRefused = "Please select valid Processor number\n";
// Goes in as the before argument of both helpers, since a failed open does not end the command:
// processor 1 is then refused against a count of 0, while processor 0 still gets its counters. The
// line is expected on standard output, not in .err, and its ending is the C library's text for a
// missing file.
const std::string kOpenFailed =
    "Failed to open file: /proc/cpuinfo Error: No such file or directory \n";

// Two processors; the "Processor" line (capital P) does not count.
const std::string kTwoCpus =
    "system type\t\t: Home gateway\n"
    "machine\t\t\t: Board rev 2\n"
    "Processor\t\t: MIPS 34Kc V5.8\n"
    "processor\t\t: 0\n"
    "cpu model\t\t: MIPS 34Kc V5.8\n"
    "BogoMIPS\t\t: 332.54\n"
    "\n"
    "processor\t\t: 1\n"
    "cpu model\t\t: MIPS 34Kc V5.8\n"
    "BogoMIPS\t\t: 332.54\n";

// One 521-character line read as two pieces of 511 and 10 characters, each
// holding "processor": two processors.
const std::string kPiecesTwo = "processor" + std::string(502, 'x') + "processor\n";

// "processor" split across the 511-character boundary counts in neither
// piece: one processor.
const std::string kSplitWord = "processor\t: 0\n" + std::string(507, 'x') + "processor\n";

// A list of command lines, here just one, each a list of words without the program name. They run
// before the case itself, and the simulator keeps the loaded state. Their calls do not belong in
// the case's .calls, which is why no query lists fapi_processorstat_init. Without this setup a
// query returns -1, as query_fails_when_not_loaded shows.
const std::vector<std::vector<std::string>> kLoad = {{"cpu", "-I", "1"}};

// Every counter is reported with its own value, whatever the mask.
const std::pair<std::string, std::string> kValues = {
    "QUORVEL_SIM_VALUE",
    "cpu.instructions=1,cpu.icacheMissStallCycles=2,cpu.dcacheMissStallCycles=3,"
    "cpu.itlbMissCycles=4,cpu.dtlbMissCycles=5,cpu.cpuCycles=6"};
// The values come from kValues, where each counter has a different number so that swapped counters
// would show. The 2 given to icacheMissStallCycles is absent because that counter is not printed,
// even when its own event is selected.
const std::string kCounters =
    "Intructions: 1 \n"
    "DCacheMissStallCycles: 3 \n"
    "ITLBMissCycles: 4 \n"
    "DTLBMissCycles: 5 \n"
    "CPUCycles: 6 \n";

// Builds the call line expected in the log. The processor is signed because -1 is accepted and
// passed on; the mask is the sum of the event bits: Intructions 1, ICacheMissStallCycles 2,
// DCacheMissStallCycles 4, ITLBMissCycles 8, DTLBMissCycles 16, CPUCycles 32. All six make 63, the
// mask expected when no event is named.
std::string get_call(int processor, unsigned mask, int result = 0) {
  // The mask is written in decimal and the result as the platform returned it, before it becomes
  // an exit status: get_call(1, 32, -1) ends in "processorNumber=1 eventMask=32 -> -1", while the
  // case using it expects status 255.
  return "fapi_processorstat_get processorNumber=" + std::to_string(processor) +
         " eventMask=" + std::to_string(mask) + " -> " + std::to_string(result);
}

// A successful query of the loaded service.
golden::Case query(std::string name, std::vector<std::string> args, std::string cpuinfo,
                   int processor, unsigned mask, std::string before = "") {
  // The expected processor and mask are given by the caller, not worked out from args, so a case
  // states by itself how its words should be read: "-G 1 CPUCycles" must become 1 and 32.
  // Designated initializers have to follow the order in which Case declares its members, so a new
  // field goes in at its declared place.
  return {.name = std::move(name),
          .args = std::move(args),
          .out = before + kCounters,
          .calls = {get_call(processor, mask)},
          .env = {kValues},
          .cpuinfo = std::move(cpuinfo),
          .setup = kLoad};
}

// A processor number that the count refuses: the platform is not called.
golden::Case refused(std::string name, std::vector<std::string> args, std::string cpuinfo,
                     std::string before = "") {
  // The service is loaded here as well, so the processor count is the one reason left for the
  // refusal. With .calls unset, a query that slipped through would show up as an unexpected call.
  // No counter values are set, as none are printed.
  return {.name = std::move(name),
          .args = std::move(args),
          .out = before + kRefused,
          .cpuinfo = std::move(cpuinfo),
          .setup = kLoad};
}

}  // namespace

// The value after -I or -U is required but does not choose the action: "-U 0" unloads just as "-U
// 1" does, and the long names take none. Unloading needs no load before it in the simulator, so
// these cases have no setup. A rejected option is also the first option: in "-X -I 1" the usage is
// printed and the load never runs. "--cpu_g" works because a long name may be shortened while it
// fits just one option.
GOLDEN_CASES(CpuActions,
             {.name = "word_alone", .args = {"cpu"}, .out = "Incomplete Command\n" + kUsage},
             {.name = "word_without_option", .args = {"cpu", "foo"}},
             {.name = "load",
              .args = {"cpu", "-I", "1"},
              .out = "Sucessfully load modules for processor stats!!\n",
              .calls = {"fapi_processorstat_init -> 0"}},
             {.name = "load_fails",
              .args = {"cpu", "-I", "1"},
              .out = "Failed to load modules for processor stats!!\n" + kFail,
              .status = 255,
              .calls = {"fapi_processorstat_init -> -1"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_init=-1"}}},
             {.name = "unload",
              .args = {"cpu", "-U", "1"},
              .out = "Sucessfully unload modules for processor stats!!\n",
              .calls = {"fapi_processorstat_uninit -> 0"}},
             {.name = "unload_fails",
              .args = {"cpu", "-U", "0"},
              .out = "Failed to unload modules for processor stats!!\n" + kFail,
              .status = 2,
              .calls = {"fapi_processorstat_uninit -> 2"},
              .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_uninit=2"}}},
             // Only the first option counts.
             {.name = "first_option_only",
              .args = {"cpu", "-U", "1", "-I", "1"},
              .out = "Sucessfully unload modules for processor stats!!\n",
              .calls = {"fapi_processorstat_uninit -> 0"}},
             {.name = "option_after_word",
              .args = {"cpu", "foo", "-I1"},
              .out = "Sucessfully load modules for processor stats!!\n",
              .calls = {"fapi_processorstat_init -> 0"}},
             // The long options act like their short ones.
             {.name = "long_init",
              .args = {"cpu", "--cpu_init"},
              .out = "Sucessfully load modules for processor stats!!\n",
              .calls = {"fapi_processorstat_init -> 0"}},
             {.name = "long_uninit",
              .args = {"cpu", "--cpu_uninit"},
              .out = "Sucessfully unload modules for processor stats!!\n",
              .calls = {"fapi_processorstat_uninit -> 0"}},
             query("long_get", {"cpu", "--cpu_get", "2", "CPUCycles"}, kTwoCpus, 2, 32),
             query("long_get_abbreviated", {"cpu", "--cpu_g"}, golden::kMissing, 1, 63),
             // The parser's own diagnostics go to standard error.
             {.name = "load_without_value",
              .args = {"cpu", "-I"},
              .out = kUsage,
              .err = "quorvel: option requires an argument -- 'I'\n"},
             {.name = "unload_without_value",
              .args = {"cpu", "-U"},
              .out = kUsage,
              .err = "quorvel: option requires an argument -- 'U'\n"},
             {.name = "unknown_option",
              .args = {"cpu", "-X", "-I", "1"},
              .out = kUsage,
              .err = "quorvel: invalid option -- 'X'\n"},
             {.name = "unknown_long_option",
              .args = {"cpu", "--sys_init"},
              .out = kUsage,
              .err = "quorvel: unrecognized option '--sys_init'\n"});

// The count is the number of pieces read that contain "processor", and a number is refused only
// when it is greater, so 0 and -1 pass. In kSplitWord, 507 x's leave room for "proc" in the
// 511-character piece and "essor" falls into the next, so that line adds nothing. Positions count
// the program name as 0: in "cpu 2 -G DTLBMissCycles", -G is word 3 and the event word 4. An
// unknown event still queries, with mask 0. Exit statuses keep the low eight bits, so -1 gives
// 255; 512 would give 0 and is expected as 1 instead.
GOLDEN_CASES(
    CpuQuery,
    // Without a processor number /proc/cpuinfo is not read (here it is
    // missing, and no open failure shows).
    query("get_alone", {"cpu", "-G"}, golden::kMissing, 1, 63),
    query("get_processor_1", {"cpu", "-G", "1"}, kTwoCpus, 1, 63),
    // The processor count against fixture files.
    query("two_cpus_2_accepted", {"cpu", "-G", "2", "CPUCycles"}, kTwoCpus, 2, 32),
    refused("two_cpus_3_refused", {"cpu", "-G", "3", "CPUCycles"}, kTwoCpus),
    query("two_cpus_0_accepted", {"cpu", "-G", "0", "CPUCycles"}, kTwoCpus, 0, 32),
    query("two_cpus_minus_1_accepted", {"cpu", "-G", "-1", "CPUCycles"}, kTwoCpus, -1, 32),
    refused("capital_p_not_counted", {"cpu", "-G", "1"}, "Processor\t: 0\nProcessor\t: 1\n"),
    query("word_inside_line_counts", {"cpu", "-G", "1"}, "machine\t: coprocessor board\n", 1, 63),
    query("long_line_pieces_2_accepted", {"cpu", "-G", "2"}, kPiecesTwo, 2, 63),
    refused("long_line_pieces_3_refused", {"cpu", "-G", "3"}, kPiecesTwo),
    query("word_across_pieces_1_accepted", {"cpu", "-G", "1"}, kSplitWord, 1, 63),
    refused("word_across_pieces_2_refused", {"cpu", "-G", "2"}, kSplitWord),
    refused("empty_cpuinfo", {"cpu", "-G", "1"}, ""),
    // An unopenable /proc/cpuinfo counts as no processor.
    refused("cpuinfo_missing_1_refused", {"cpu", "-G", "1", "CPUCycles"}, golden::kMissing,
            kOpenFailed),
    query("cpuinfo_missing_0_accepted", {"cpu", "-G", "0", "CPUCycles"}, golden::kMissing, 0, 32,
          kOpenFailed),
    // The parameters are the words at positions 3 and 4, wherever -G stands:
    // here -G itself is the processor number (reading as 0).
    query("parameters_by_position", {"cpu", "2", "-G", "DTLBMissCycles"}, kTwoCpus, 0, 16),
    query("extra_words_ignored", {"cpu", "-G", "2", "ITLBMissCycles", "more"}, kTwoCpus, 2, 8),
    // Event names, compared exactly.
    query("event_intructions", {"cpu", "-G", "1", "Intructions"}, kTwoCpus, 1, 1),
    query("event_icache_selected_not_printed", {"cpu", "-G", "1", "ICacheMissStallCycles"},
          kTwoCpus, 1, 2),
    query("event_dcache", {"cpu", "-G", "1", "DCacheMissStallCycles"}, kTwoCpus, 1, 4),
    query("event_itlb", {"cpu", "-G", "1", "ITLBMissCycles"}, kTwoCpus, 1, 8),
    query("event_dtlb", {"cpu", "-G", "1", "DTLBMissCycles"}, kTwoCpus, 1, 16),
    query("event_cycles", {"cpu", "-G", "1", "CPUCycles"}, kTwoCpus, 1, 32),
    query("event_instructions_matches_none", {"cpu", "-G", "1", "Instructions"}, kTwoCpus, 1, 0),
    query("event_lower_case_matches_none", {"cpu", "-G", "1", "cpucycles"}, kTwoCpus, 1, 0),
    query("event_empty_matches_none", {"cpu", "-G", "1", ""}, kTwoCpus, 1, 0),
    {.name = "large_counters",
     .args = {"cpu", "-G", "1"},
     .out = "Intructions: 18446744073709551615 \n"
            "DCacheMissStallCycles: 4294967296 \n"
            "ITLBMissCycles: 9223372036854775808 \n"
            "DTLBMissCycles: 4294967295 \n"
            "CPUCycles: 1234567890123456789 \n",
     .calls = {get_call(1, 63)},
     .env = {{"QUORVEL_SIM_VALUE",
              "cpu.instructions=0xffffffffffffffff,cpu.icacheMissStallCycles=7,"
              "cpu.dcacheMissStallCycles=4294967296,cpu.itlbMissCycles=0x8000000000000000,"
              "cpu.dtlbMissCycles=4294967295,cpu.cpuCycles=1234567890123456789"}},
     .cpuinfo = kTwoCpus,
     .setup = kLoad},
    // Every printed counter at its largest value, printed unsigned.
    {.name = "largest_counters",
     .args = {"cpu", "-G"},
     .out = "Intructions: 18446744073709551615 \n"
            "DCacheMissStallCycles: 18446744073709551615 \n"
            "ITLBMissCycles: 18446744073709551615 \n"
            "DTLBMissCycles: 18446744073709551615 \n"
            "CPUCycles: 18446744073709551615 \n",
     .calls = {get_call(1, 63)},
     .env =
         {{"QUORVEL_SIM_VALUE",
           "cpu.instructions=18446744073709551615,cpu.dcacheMissStallCycles=18446744073709551615,"
           "cpu.itlbMissCycles=18446744073709551615,cpu.dtlbMissCycles=18446744073709551615,"
           "cpu.cpuCycles=18446744073709551615"}},
     .setup = kLoad},
    // A failing query: its message has no line break, so main's failure
    // line continues it.
    {.name = "query_fails_when_not_loaded",
     .args = {"cpu", "-G", "1", "CPUCycles"},
     .out = "fapi get failed for processor stats!" + kFail,
     .status = 255,
     .calls = {get_call(1, 32, -1)},
     .cpuinfo = kTwoCpus},
    {.name = "query_status_passed_on",
     .args = {"cpu", "-G"},
     .out = "fapi get failed for processor stats!" + kFail,
     .status = 7,
     .calls = {get_call(1, 63, 7)},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_get=7"}},
     .setup = kLoad},
    {.name = "query_status_512_exits_1",
     .args = {"cpu", "-G"},
     .out = "fapi get failed for processor stats!" + kFail,
     .status = 1,
     .calls = {get_call(1, 63, 512)},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_processorstat_get=512"}},
     .setup = kLoad});
