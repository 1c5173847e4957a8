// Batch mode (-b FILE, --batch; -f, --force): lines run in one process with
// the output and platform calls of separate runs; the first failing line
// stops the batch, -f goes on; how lines are read (comments, blank lines,
// quoting, the length limit, standard input); -j and -b inside a batch; lost
// output.
#include <string>
#include <utility>
#include <vector>

#include "golden.h"
#include "golden_paths.h"

namespace {

using golden::Case;
using golden::Stdout;

// One line of a start-up script and what its separate run shows.
struct Line {
  std::vector<std::string> words;
  std::string out;
  std::vector<std::string> calls;
};

std::string joined(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

const std::vector<Line> kScript = {
    {{"eth", "-N", "2", "1000", "-O", "2", "Full"},
     "\nquorvel - Port =2 Duplex mode = Full\n\n",
     {"fapi_port_setbitrate port=2 rate=1000 -> 0",
      "fapi_port_setDuplexMode port=2 mode=\"Full\" -> 0"}},
    {{"eth", "-N", "3", "100"}, "\n", {"fapi_port_setbitrate port=3 rate=100 -> 0"}},
    {{"eth", "-L", "4", "disable"}, "\n", {"fapi_port_setstatus port=4 status=0 -> 0"}},
    {{"interface", "-I", "5", "-S", "1"}, "", {"FAPI_InterfaceSetState type=5 state=1 arg=0 -> 0"}},
    {{"led", "-T", "1", "-L", "5", "-N", "100", "-P", "100"},
     "",
     {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=100 delayOff=100 -> 0"}},
    {{"eth", "-Y", "2", "-Z", "2"},
     "port=2\nSpeed=1000\nport=2\nDuplex Mode = Full Duplex Mode\n",
     {"fapi_port_getbitrate port=2 -> 0", "fapi_port_getDuplexMode port=2 -> 0"}},
    {{"eth", "--get_portstatus", "portid=4"},
     "Port=4\nPort Status=0\n",
     {"fapi_port_getstatus port=4 -> 0"}},
    {{"cpu", "-I", "1"},
     "Sucessfully load modules for processor stats!!\n",
     {"fapi_processorstat_init -> 0"}},
};

// Each line of the script run on its own, after the lines before it (the
// simulator keeps what they set), and the whole script as one batch: its
// output and calls are those of the separate runs one after another.
std::vector<Case> script_cases() {
  std::vector<Case> cases;
  Case batch{.name = "script", .args = {"-b", "{dir}/script"}};
  std::string script;
  for (const Line &line : kScript) {
    cases.push_back({.name = "script_line_" + std::to_string(cases.size() + 1),
                     .args = line.words,
                     .out = line.out,
                     .calls = line.calls,
                     .setup = batch.setup});
    batch.setup.push_back(line.words);
    script += joined(line.words) + "\n";
    batch.out += line.out;
    batch.calls.insert(batch.calls.end(), line.calls.begin(), line.calls.end());
  }
  batch.setup.clear();
  batch.files = {{"script", script}};
  cases.push_back(batch);
  return cases;
}

std::string failed(const std::string &file, int line, int status) {
  return "quorvel: " + file + ":" + std::to_string(line) + ": failed, status " +
         std::to_string(status) + "\n";
}

const std::string kBadRate = "Invalid bit rate.Only below rates must be provided.\n10\n100\n1000\n";
const std::string kStatus2 = "port=2\nStatus=1\n";
const std::string kStatus2Call = "fapi_port_getstatus port=2 -> 0";
const std::string kOwnUsage = "quorvel: usage: quorvel [-j] [-f] -b FILE (- for standard input)\n";
// A path of 300 bytes below the case directory that leads nowhere.
std::string deep_path() {
  std::string path;
  for (int i = 0; i < 150; i++) path += "d/";
  return path;
}
const std::string kDeepPath = deep_path();
const std::string kInside = ": -j, -b and -f go before the batch, not in it\n";

}  // namespace

GOLDEN_CASES(BatchScript, script_cases());

GOLDEN_CASES(
    BatchFailure,
    // A usage error fails its line with status 2 and stops the batch.
    {.name = "usage_error_stops",
     .args = {"-b", "{dir}/lines"},
     .out = "\n" + kBadRate,
     .status = 2,
     .calls = {"fapi_port_setbitrate port=2 rate=100 -> 0"},
     .err = failed("{dir}/lines", 2, 2),
     .files = {{"lines", "eth -N 2 100\neth -N 2 50\neth -X 2\n"}}},
    // A platform failure stops it with the platform's status.
    {.name = "platform_failure_stops",
     .args = {"--batch", "{dir}/lines"},
     .out = "port=2\nget bitrate failed\nInvalid Command \n",
     .status = 5,
     .calls = {"fapi_port_getbitrate port=2 -> 5"},
     .err = failed("{dir}/lines", 1, 5),
     .env = {{"QUORVEL_SIM_RESULT", "fapi_port_getbitrate=5"}},
     .files = {{"lines", "eth -Y 2\neth -X 2\n"}}},
    // -f goes on, reports every failing line, exits with the first status.
    {.name = "force_goes_on",
     .args = {"-f", "-b", "{dir}/lines"},
     .out = "FAPI sys init FAIL..\nInvalid Command \n" + kBadRate +
            "port=2\nget bitrate failed\nInvalid Command \n" + kStatus2,
     .status = 253,
     .calls = {"fapi_sys_init -> -3", "fapi_port_getbitrate port=2 -> 5", kStatus2Call},
     .err = failed("{dir}/lines", 1, 253) + failed("{dir}/lines", 2, 2) +
            failed("{dir}/lines", 3, 5),
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_init=-3,fapi_port_getbitrate=5"}},
     .files = {{"lines", "eth -A 1\neth -N 2 50\neth -Y 2\neth -X 2\n"}}},
    {.name = "force_long_name_after_batch",
     .args = {"-b", "{dir}/lines", "--force"},
     .out = kBadRate + kStatus2,
     .status = 2,
     .calls = {kStatus2Call},
     .err = failed("{dir}/lines", 1, 2),
     .files = {{"lines", "eth -N 2 50\neth -X 2\n"}}},
    // The own options inside a batch fail their line.
    {.name = "own_options_inside",
     .args = {"-f", "-b", "{dir}/lines"},
     .out = kStatus2,
     .status = 2,
     .calls = {kStatus2Call},
     .err = "quorvel: {dir}/lines:1" + kInside + failed("{dir}/lines", 1, 2) +
            "quorvel: {dir}/lines:2" + kInside + failed("{dir}/lines", 2, 2) +
            "quorvel: {dir}/lines:3" + kInside + failed("{dir}/lines", 3, 2) +
            "quorvel: {dir}/lines:4" + kInside + failed("{dir}/lines", 4, 2),
     .files = {{"lines", "-j eth -X 2\n-b {dir}/lines\n--force eth -X 2\n--json\neth -X 2\n"}}},
    // Lost output stops the batch after that line, even with -f.
    {.name = "lost_output_stops",
     .args = {"-f", "-b", "{dir}/lines"},
     .status = 1,
     .calls = {"fapi_port_getstatus port=1 -> 0"},
     .err = "quorvel: write error: No space left on device\n",
     .files = {{"lines", "eth -X 1\neth -X 2\n"}},
     .stdout_to = Stdout::Full},
    {.name = "lost_output_of_failing_line",
     .args = {"-b", "{dir}/lines"},
     .status = 2,
     .err = failed("{dir}/lines", 1, 2) + "quorvel: write error: No space left on device\n",
     .files = {{"lines", "eth -N 2 50\neth -X 2\n"}},
     .stdout_to = Stdout::Full});

GOLDEN_CASES(
    BatchReading,
    // Comments (a first word beginning with #, after blanks too) and blank
    // lines are skipped; the line numbers count them.
    {.name = "comments_and_blank_lines",
     .args = {"-b", "{dir}/lines"},
     .out = "\n" + kStatus2,
     .calls = {"fapi_port_setbitrate port=2 rate=100 -> 0", kStatus2Call},
     .files =
         {{"lines",
           "# ports\n\n \t \n\t#x eth -X 3\neth -N 2 100\n#\n# the WAN's \"port\neth -X 2\n"}}},
    // A first word that is a quoted # after blanks is a comment too: the
    // words are split first, then the first is looked at.
    {.name = "quoted_hash_first_word_is_a_comment",
     .args = {"-b", "{dir}/lines"},
     .out = kStatus2,
     .calls = {kStatus2Call},
     .files = {{"lines",
                " \"#x\" eth -X 1\n'#' eth -X 3\n\t\"#\"eth -X 3\n\\#x eth -X 3\neth -X 2\n"}}},
    {.name = "last_line_without_line_break",
     .args = {"-b", "{dir}/lines"},
     .out = kStatus2,
     .calls = {kStatus2Call},
     .files = {{"lines", "eth -X 2"}}},
    {.name = "empty_file", .args = {"-b", "{dir}/lines"}, .files = {{"lines", ""}}},
    // Quotes group, a backslash takes the next character, an empty pair of
    // quotes is an empty word.
    {.name = "quoting",
     .args = {"-f", "-b", "{dir}/lines"},
     .out = "interface name = eth0 1\nGet PortId failed\n"
            "interface name = it's\nGet PortId failed\n"
            "interface name = a b\"c\nGet PortId failed\n"
            "interface name = x\"y\\z\nGet PortId failed\n"
            "interface name = \nGet PortId failed\nInvalid Command \n",
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"eth0 1\" -> -1", "fapi_get_portid ifName=\"it's\" -> -1",
               "fapi_get_portid ifName=\"a b\\\"c\" -> -1",
               "fapi_get_portid ifName=\"x\\\"y\\\\z\" -> -1", "fapi_get_portid ifName=\"\" -> -1"},
     .err = failed("{dir}/lines", 1, 255),
     .files = {{"lines",
                "eth -B \"eth0 1\" -B 'it'\\''s' -B a\\ b\\\"c -B \"x\\\"y\\\\z\" -B ''\n"}}},
    {.name = "quote_not_closed",
     .args = {"-f", "-b", "{dir}/lines"},
     .out = kStatus2,
     .status = 2,
     .calls = {kStatus2Call},
     .err = "quorvel: {dir}/lines:1: quote not closed\n" + failed("{dir}/lines", 1, 2),
     .files = {{"lines", "eth -B \"eth0\neth -X 2\n"}}},
    // 4096 bytes are a line; one more is too long and fails, and the reader
    // goes on after it.
    {.name = "longest_line",
     .args = {"-f", "-b", "{dir}/lines"},
     .out = kStatus2 + kStatus2,
     .status = 2,
     .calls = {kStatus2Call, kStatus2Call},
     .err = "quorvel: {dir}/lines:2: line too long\n" + failed("{dir}/lines", 2, 2),
     .files = {{"lines", "eth -X 2" + std::string(4088, ' ') + "\neth -X 3" +
                             std::string(4089, ' ') + "\neth -X 2\n"}}},
    // What follows the bound of a line too long is never a line of its own.
    {.name = "long_line_tail",
     .args = {"-f", "-b", "-"},
     .status = 2,
     .err = "quorvel: -:1: line too long\n" + failed("-", 1, 2),
     .input = std::string(4100, ' ') + "eth -X 2\n"},
    // A NUL byte is refused like an unclosed quote, not taken as the end.
    {.name = "nul_byte",
     .args = {"-f", "-b", "-"},
     .out = kStatus2,
     .status = 2,
     .calls = {kStatus2Call},
     .err = "quorvel: -:1: NUL byte in the line\n" + failed("-", 1, 2),
     .input = std::string("eth -X 2\0 -N 2 10\neth -X 2\n", 27)},
    // A line that never ends is refused at its bound.
    {.name = "endless_line",
     .args = {"-b", "/dev/zero"},
     .status = 2,
     .err = "quorvel: /dev/zero:1: line too long\n" + failed("/dev/zero", 1, 2)},
    {.name = "file_unreadable",
     .args = {"-b", "{dir}"},
     .status = 2,
     .err = "quorvel: {dir}: Is a directory\n"},
    {.name = "standard_input_closed",
     .args = {"-b", "-"},
     .status = 2,
     .err = "quorvel: -: standard input is closed\n",
     .input = golden::kMissing},
    {.name = "standard_input",
     .args = {"-b", "-"},
     .out = kStatus2 + kBadRate,
     .status = 2,
     .calls = {kStatus2Call},
     .err = failed("-", 2, 2),
     .input = "eth -X 2\neth -N 2 50\neth -X 3\n"},
    {.name = "file_missing",
     .args = {"-b", "{dir}/none"},
     .status = 2,
     .err = "quorvel: {dir}/none: No such file or directory\n"},
    // The own options' usage errors.
    {.name = "batch_without_file", .args = {"-b"}, .status = 2, .err = kOwnUsage},
    {.name = "force_without_batch",
     .args = {"-f", "eth", "-X", "2"},
     .status = 2,
     .err = kOwnUsage},
    {.name = "words_after_batch",
     .args = {"-b", "{dir}/lines", "eth", "-X", "2"},
     .status = 2,
     .err = kOwnUsage,
     .files = {{"lines", "eth -X 2\n"}}});

// -j with -b: one array for the batch, each object with its line.
GOLDEN_CASES(
    BatchJson,
    {.name = "one_array",
     .args = {"-j", "-f", "-b", "{dir}/lines"},
     .out = "["
            R"({"line":2,"subcommand":"eth","command":"set_rate","port":2,"bit_rate":100,)"
            R"("result":0},)"
            R"({"line":2,"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
            R"("port_status":1},)"
            R"({"line":4,"subcommand":"eth","command":"set_rate","port":2,"error":"Invalid bit )"
            R"(rate.Only below rates must be provided.\n10\n100\n1000"},)"
            R"({"line":5,"subcommand":"led","command":"set_attribute","led_type":5,"trigger":1,)"
            R"("brightness":100,"delay_on":0,"delay_off":0,"result":0})"
            "]\n",
     .status = 2,
     .calls = {"fapi_port_setbitrate port=2 rate=100 -> 0", kStatus2Call,
               "FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=0 delayOff=0 -> 0"},
     .err = failed("{dir}/lines", 4, 2),
     .files = {{"lines", "# set and check\neth -N 2 100 -X 2\n\neth -N 2 50\nled -T 1 -L 5\n"}}},
    {.name = "standard_input",
     .args = {"-j", "-b", "-"},
     .out = R"([{"line":1,"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
            R"("port_status":1}])"
            "\n",
     .calls = {kStatus2Call},
     .input = "eth -X 2\n"},
    // What cannot run is data too: the file, a refused line, the options.
    {.name = "file_missing",
     .args = {"-j", "-b", "{dir}/none"},
     .out = R"([{"error":"{dir}/none: No such file or directory"}])"
            "\n",
     .status = 2,
     .err = "quorvel: {dir}/none: No such file or directory\n"},
    // However long the path, the reason stays.
    {.name = "long_path_missing",
     .args = {"-j", "-b", "{dir}/" + kDeepPath},
     .out = R"([{"error":"{dir}/)" + kDeepPath +
            R"(: No such file or directory"}])"
            "\n",
     .status = 2,
     .err = "quorvel: {dir}/" + kDeepPath + ": No such file or directory\n"},
    {.name = "file_unreadable",
     .args = {"-j", "-b", "{dir}"},
     .out = R"([{"error":"{dir}: Is a directory"}])"
            "\n",
     .status = 2,
     .err = "quorvel: {dir}: Is a directory\n"},
    {.name = "standard_input_closed",
     .args = {"-j", "-b", "-"},
     .out = R"([{"error":"-: standard input is closed"}])"
            "\n",
     .status = 2,
     .err = "quorvel: -: standard input is closed\n",
     .input = golden::kMissing},
    // The objects of the tool's own words are closed with their line: the
    // next line's first message is its own.
    {.name = "own_words_closed",
     .args = {"-j", "-f", "-b", "-"},
     .out = R"([{"line":1,"error":"Invalid option !! "},)"
            R"({"line":2,"version":")" +
            std::string(golden::kVersionLine + 8, sizeof golden::kVersionLine - 10) +
            R"("},{"line":3,"subcommand":"eth","command":"get_rate",)"
            R"("error":"Invalid option entered!!\nInvalid PortId Entered"}])"
            "\n",
     .status = 2,
     .err = failed("-", 1, 2) + failed("-", 3, 2),
     .input = "ethx\n--version\neth -Y15\n"},
    {.name = "refused_line",
     .args = {"-j", "-f", "-b", "{dir}/lines"},
     .out = R"([{"line":1,"error":"quote not closed"},)"
            R"({"line":2,"error":"-j, -b and -f go before the batch, not in it"},)"
            R"({"line":3,"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
            R"("port_status":1}])"
            "\n",
     .status = 2,
     .calls = {kStatus2Call},
     .err = "quorvel: {dir}/lines:1: quote not closed\n" + failed("{dir}/lines", 1, 2) +
            "quorvel: {dir}/lines:2: -j, -b and -f go before the batch, not in it\n" +
            failed("{dir}/lines", 2, 2),
     .files = {{"lines", "eth -B \"x\n-j eth -X 2\neth -X 2\n"}}},
    {.name = "options_misused",
     .args = {"-j", "-f", "eth", "-X", "2"},
     .out = R"j([{"error":"usage: quorvel [-j] [-f] -b FILE (- for standard input)"}])j"
            "\n",
     .status = 2,
     .err = kOwnUsage});
