// Acceleration set-up from a file: -F / --ppa_cfg, and the reader's handling
// of every kind of line.
#include <string>
#include <utility>
#include <vector>

#include "golden.h"

namespace {

using golden::Case;
using golden::Stdout;
using namespace std::string_literals;

std::string ppa_init(int result) {
  return "fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0 -> " +
         std::to_string(result);
}
std::string attach(const std::string &name, const std::string &aux, int hook, int result = 0) {
  return "fapi_sys_if_attach ifName=\"" + name + "\" auxIfName=\"" + aux +
         "\" hook=" + std::to_string(hook) + " -> " + std::to_string(result);
}
std::pair<std::string, std::string> forced(const std::string &results) {
  return {"QUORVEL_SIM_RESULT", results};
}

const std::string kExample =
    "# acceleration\n"
    "add_lan:eth0_1\n"
    "add_lan:eth0_2 br0\n"
    "add_base:br0\n"
    "add_wan:eth1\n";
const std::vector<std::string> kExampleCalls = {ppa_init(0), attach("eth0_1", "", 0),
                                                attach("eth0_2", "br0", 0), attach("br0", "", 0),
                                                attach("eth1", "", 1)};

const std::string kShortUsage =
    "Usage: quorvel eth --ppa_cfg <cfg_file> (or) \t\t\t\t\t      quorvel eth -F <cfg_file> \n";
const std::string kAddFailed = "PPA interface add failed\nInvalid Command \n";

// One file read by `quorvel eth -F <file>`: its content, the output, the
// attach calls after the start and the exit status. /proc/net/dev is absent
// in every row: the reader never looks names up.
struct FileRow {
  std::string name;
  std::string content;
  std::string out;
  std::vector<std::string> attaches;
  int status = 0;
  std::string results;  // forced results of the simulator, if any
};

std::vector<Case> file_cases(const std::vector<FileRow> &rows) {
  std::vector<Case> cases;
  for (const FileRow &row : rows) {
    std::vector<std::string> calls = {ppa_init(0)};
    calls.insert(calls.end(), row.attaches.begin(), row.attaches.end());
    Case c{.name = row.name,
           .args = {"eth", "-F", "{dir}/accel.cfg"},
           .out = row.out,
           .status = row.status,
           .calls = calls,
           .netdev = golden::kMissing,
           .files = {{"accel.cfg", row.content}}};
    if (!row.results.empty()) c.env = {forced(row.results)};
    cases.push_back(c);
  }
  return cases;
}

const std::string kLong16 = "abcdefghijklmnop";

// Lines of up to 4,096 bytes before the line break are read whole; longer
// ones are read past, and a failed one is shown by its first 64 bytes.
std::string bytes(size_t n, char c) { return std::string(n, c); }
const std::string kName4088 = bytes(4096 - 8, 'x');  // "add_wan:" and this: 4,096 bytes
std::string too_long(const std::string &first64) {
  return "Config line too long:" + first64 + "...\n";
}
const std::string kWanTooLong = too_long("add_wan:" + bytes(56, 'x'));
constexpr size_t kHugeLine = 100u << 20;

}  // namespace

GOLDEN_CASES(
    EthPpaCfgLines,
    file_cases({
        {"example", kExample, "", {kExampleCalls.begin() + 1, kExampleCalls.end()}},
        {"invalid_keyword_and_empty_line",
         "add_dmz:eth2\n\nadd_wan:eth1\n",
         "Invalid config option:add_dmz\nInvalid config option:\n\n",
         {attach("eth1", "", 1)}},
        {"comment_like_entry", "#add_wan:eth1\n", "", {}},
        {"last_line_without_break", "add_lan:eth0_1", "", {attach("eth0_1", "", 0)}},
        // add_lan: blanks after the colon are passed over, the name ends at a
        // space, the second name is the rest of the line as it stands.
        {"lan_blanks_after_colon", "add_lan:   eth0_1\n", "", {attach("eth0_1", "", 0)}},
        {"lan_second_name_after_two_spaces",
         "add_lan:eth0_1  br0\n",
         "",
         {attach("eth0_1", " br0", 0)}},
        {"lan_second_name_rest_of_line",
         "add_lan:eth0_1 br0 x\n",
         "",
         {attach("eth0_1", "br0 x", 0)}},
        {"lan_trailing_space_no_second_name", "add_lan:eth0_1 \n", "", {attach("eth0_1", "", 0)}},
        // add_base and add_wan: the whole rest of the line.
        {"wan_blank_kept", "add_wan: eth1\n", "", {attach(" eth1", "", 1)}},
        {"wan_space_in_name", "add_wan:eth1 x\n", "", {attach("eth1 x", "", 1)}},
        {"base_colon_in_name", "add_base:br0:1\n", "", {attach("br0:1", "", 0)}},
        {"leading_colons_passed_over", "::add_wan:eth1\n", "", {attach("eth1", "", 1)}},
        // Keywords are compared exactly; a line without ":" is its own
        // keyword, line break included.
        {"keyword_case", "Add_wan:eth1\n", "Invalid config option:Add_wan\n", {}},
        {"blank_before_comment", " #comment\n", "Invalid config option: #comment\n\n", {}},
        {"no_colon", "add_wan eth1\n", "Invalid config option:add_wan eth1\n\n", {}},
        {"no_colon_last_line", "add_wan eth1", "Invalid config option:add_wan eth1\n", {}},
        {"colons_only", ":::\n", "Invalid config option:\n\n", {}},
        {"colons_only_last_line", ":::", "", {}},
        {"keyword_alone_last_line", "add_wan", "", {}},
        {"empty_names_skipped", "add_wan:\nadd_lan:   \nadd_base:\nadd_lan:\n", "", {}},
        // Only -1 is a failed line; the reader goes on, and fails at the end.
        {"attach_fails_second_of_three",
         "add_lan:eth0_1\nadd_wan:eth1\nadd_base:br0\n",
         "Failed to add WAN if:eth1 to ppa\n" + kAddFailed,
         {attach("eth0_1", "", 0), attach("eth1", "", 1, -1), attach("br0", "", 0)},
         255,
         "fapi_sys_if_attach=0:-1:0"},
        {"failure_line_of_each_keyword",
         "add_lan:eth0_1 br0\nadd_base:br0\nadd_wan:eth1\n",
         "Failed to add LAN if:eth0_1 to ppa\nFailed to add base if:br0 to ppa \n"
         "Failed to add WAN if:eth1 to ppa\n" +
             kAddFailed,
         {attach("eth0_1", "br0", 0, -1), attach("br0", "", 0, -1), attach("eth1", "", 1, -1)},
         255,
         "fapi_sys_if_attach=-1"},
        {"attach_result_one_is_success",
         "add_wan:eth1\n",
         "",
         {attach("eth1", "", 1, 1)},
         0,
         "fapi_sys_if_attach=1"},
        {"names_not_looked_up", "add_wan:nosuch9\n", "", {attach("nosuch9", "", 1)}},
        // Names longer than their 16-byte field are not attached.
        {"name_15_fits", "add_wan:abcdefghijklmno\n", "", {attach("abcdefghijklmno", "", 1)}},
        {"names_16_refused",
         "add_wan:" + kLong16 + "\nadd_lan:eth0_1 " + kLong16 + "\nadd_base:" + kLong16 +
             "\nadd_lan:" + kLong16 + " br0\nadd_wan:eth1\n",
         "Failed to add WAN if:" + kLong16 + " to ppa\nFailed to add LAN if:eth0_1 to ppa\n" +
             "Failed to add base if:" + kLong16 + " to ppa \nFailed to add LAN if:" + kLong16 +
             " to ppa\n" + kAddFailed,
         {attach("eth1", "", 1)},
         255},
        {"name_of_4096_byte_line_refused",
         "add_wan:" + kName4088 + "\nadd_wan:eth1\n",
         "Failed to add WAN if:" + kName4088 + " to ppa\n" + kAddFailed,
         {attach("eth1", "", 1)},
         255},
        {"huge_comment_then_entry",
         "# " + std::string(1 << 20, 'c') + "\nadd_wan:eth1\n",
         "",
         {attach("eth1", "", 1)}},
        // 4,096 bytes before the line break: the whole line, as any other.
        {"line_of_4096_bytes",
         bytes(4096, 'y') + "\nadd_wan:eth1\n",
         "Invalid config option:" + bytes(4096, 'y') + "\n\n",
         {attach("eth1", "", 1)}},
        {"last_line_of_4096_bytes",
         "add_wan:eth1\n" + bytes(4096, 'y'),
         "Invalid config option:" + bytes(4096, 'y') + "\n",
         {attach("eth1", "", 1)}},
        {"line_of_4096_bytes_with_nul",
         "add_wan:eth1\0"s + bytes(4096 - 13, 'j') + "\nadd_wan:eth2\n",
         "",
         {attach("eth1", "", 1), attach("eth2", "", 1)}},
        // 4,097 bytes and more: one line of its own, a failed line; the
        // reader goes on with the next line.
        {"line_of_4097_bytes",
         bytes(4097, 'y') + "\nadd_wan:eth1\n",
         too_long(bytes(64, 'y')) + kAddFailed,
         {attach("eth1", "", 1)},
         255},
        {"last_line_of_4097_bytes",
         "add_wan:eth1\n" + bytes(4097, 'y'),
         too_long(bytes(64, 'y')) + kAddFailed,
         {attach("eth1", "", 1)},
         255},
        {"line_of_4097_bytes_with_nul",
         "add_wan:eth1\0"s + bytes(4097 - 13, 'j') + "\nadd_wan:eth2\n",
         too_long("add_wan:eth1") + kAddFailed,
         {attach("eth2", "", 1)},
         255},
        {"long_entries_then_entry",
         "add_wan:" + bytes(100000, 'x') + "\nadd_lan:eth0_1 " + bytes(5000, 'b') +
             "\nadd_wan:eth1\n",
         kWanTooLong + too_long("add_lan:eth0_1 " + bytes(49, 'b')) + kAddFailed,
         {attach("eth1", "", 1)},
         255},
        {"comment_of_4097_bytes",
         "#" + bytes(4096, 'c') + "\nadd_wan:eth1\n",
         "",
         {attach("eth1", "", 1)}},
        // Its line break is the last byte of the second piece read.
        {"comment_ending_at_piece_boundary",
         "#" + bytes(2 * 4097 - 2, 'c') + "\nadd_wan:eth1\n",
         "",
         {attach("eth1", "", 1)}},
        {"last_line_long_comment",
         "add_wan:eth1\n#" + bytes(10000, 'c'),
         "",
         {attach("eth1", "", 1)}},
        // A NUL byte ends a line's text; the rest of that line is ignored.
        {"nul_in_line",
         "add_wan:eth1\0junk\nadd_dmz\0:x\nadd_wan:eth2\n"s,
         "Invalid config option:add_dmz\n",
         {attach("eth1", "", 1), attach("eth2", "", 1)}},
        // Binary bytes and a truncated last line lose nothing before them.
        {"binary_and_truncated",
         "add_wan:eth1\n\x7f"
         "ELF\x01\x02\0\xff\xfe\n\xff\xfe\xfd:\x80\x81\nadd_lan:eth0_"s,
         "Invalid config option:\x7f"
         "ELF\x01\x02\nInvalid config option:\xff\xfe\xfd\n",
         {attach("eth1", "", 1), attach("eth0_", "", 0)}},
    }));

GOLDEN_CASES(
    EthPpaCfg,
    // A failed write ends the reading: the first line's message fills any
    // output buffer, and the lines after it attach nothing.
    {.name = "lost_output_stops",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .status = 255,
     .calls = {ppa_init(0)},
     .err = "quorvel: write error: No space left on device\n",
     .env = {{"QUORVEL_SIM_RESULT", "fapi_sys_if_attach=-1"}},
     .files = {{.name = "accel.cfg",
                .content = "add_lan:",
                .repeat = 4080,
                .byte = 'x',
                .tail = "\nadd_lan:eth1\nadd_lan:eth2\n"}},
     .stdout_to = Stdout::Full},
    {.name = "short_example",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .calls = kExampleCalls,
     .files = {{"accel.cfg", kExample}}},
    {.name = "long_example",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .calls = kExampleCalls,
     .files = {{"accel.cfg", kExample}}},
    {.name = "long_line_failed",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = "Failed to add LAN if:eth0_2 to ppa\nPPA add interface failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(0), attach("eth0_1", "", 0), attach("eth0_2", "br0", 0, -1),
               attach("br0", "", 0), attach("eth1", "", 1)},
     .env = {forced("fapi_sys_if_attach=0:-1:0")},
     .files = {{"accel.cfg", kExample}}},

    // The file name is the option's argument word, wherever -F stands.
    {.name = "short_after_other_option",
     .args = {"eth", "-S", "1", "-F", "{dir}/accel.cfg"},
     .out = "system defaults \nPPA INIT SUCCESS\n",
     .calls = {ppa_init(0), ppa_init(0), attach("eth1", "", 1)},
     .files = {{"accel.cfg", "add_wan:eth1\n"}}},
    {.name = "short_two_files",
     .args = {"eth", "-F", "{dir}/a.cfg", "-F", "{dir}/b.cfg"},
     .calls = {ppa_init(0), attach("eth0_1", "", 0), ppa_init(0), attach("eth1", "", 1)},
     .files = {{"a.cfg", "add_lan:eth0_1\n"}, {"b.cfg", "add_wan:eth1\n"}}},
    // Glued to the letter, the word read is the option word: no such file.
    {.name = "short_glued",
     .args = {"eth", "-F{dir}/accel.cfg"},
     .out = "Invalid option entered!!\n" + kShortUsage,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg", kExample}}},
    {.name = "long_glued",
     .args = {"eth", "--ppa_cfg={dir}/accel.cfg"},
     .out = "Please provide the config file\n Usage: quorvel eth --ppa_cfg <cfg_file>\n",
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg", kExample}}},

    // Acceleration is started before the file is looked at.
    {.name = "short_missing_file",
     .args = {"eth", "-F", "{dir}/none.cfg"},
     .out = kShortUsage,
     .calls = {ppa_init(0)}},
    {.name = "long_missing_file",
     .args = {"eth", "--ppa_cfg", "{dir}/none.cfg"},
     .out = "Usage: quorvel eth --ppa_cfg <cfg_file>\n",
     .calls = {ppa_init(0)}},
    {.name = "short_unreadable",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .out = " Could not open file:{dir}/accel.cfg\n" + kAddFailed,
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg", kExample, 0}},
     .unprivileged = true},
    {.name = "long_unreadable",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = " Could not open file:{dir}/accel.cfg\nPPA add interface failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg", kExample, 0}},
     .unprivileged = true},
    // A file that exists but cannot be reached is not a missing file: a
    // directory on its way that the caller cannot search, a loop of links.
    {.name = "short_unsearchable_directory",
     .args = {"eth", "-F", "{dir}/closed/accel.cfg"},
     .out = " Could not open file:{dir}/closed/accel.cfg\n" + kAddFailed,
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{.name = "closed/accel.cfg", .content = kExample, .dir_mode = 0600}},
     .unprivileged = true},
    {.name = "long_unsearchable_directory",
     .args = {"eth", "--ppa_cfg", "{dir}/closed/accel.cfg"},
     .out = " Could not open file:{dir}/closed/accel.cfg\nPPA add interface failed\n"
            "Invalid Command \n",
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{.name = "closed/accel.cfg", .content = kExample, .dir_mode = 0600}},
     .unprivileged = true},
    {.name = "short_link_loop",
     .args = {"eth", "-F", "{dir}/a.cfg"},
     .out = " Could not open file:{dir}/a.cfg\n" + kAddFailed,
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{.name = "a.cfg", .link = "b.cfg"}, {.name = "b.cfg", .link = "a.cfg"}},
     .unprivileged = true},
    {.name = "long_link_loop",
     .args = {"eth", "--ppa_cfg", "{dir}/a.cfg"},
     .out = " Could not open file:{dir}/a.cfg\nPPA add interface failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{.name = "a.cfg", .link = "b.cfg"}, {.name = "b.cfg", .link = "a.cfg"}},
     .unprivileged = true},
    // A name under a plain file is missing (ENOTDIR), like one that leads to nothing.
    {.name = "short_under_plain_file",
     .args = {"eth", "-F", "{dir}/accel.cfg/x"},
     .out = kShortUsage,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg", kExample}}},

    // A read error ends the reader as a failed command: a directory opens,
    // but cannot be read.
    {.name = "short_directory",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .out = " Could not read file:{dir}/accel.cfg: Is a directory\n" + kAddFailed,
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg/entry.cfg", kExample}}},
    {.name = "long_directory",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = " Could not read file:{dir}/accel.cfg: Is a directory\nPPA add interface failed\n"
            "Invalid Command \n",
     .status = 255,
     .calls = {ppa_init(0)},
     .files = {{"accel.cfg/entry.cfg", kExample}}},

    // A line of 100 MB is read past in pieces, and the lines after it count.
    {.name = "short_100MB_line",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .out = kWanTooLong + kAddFailed,
     .status = 255,
     .calls = {ppa_init(0), attach("eth1", "", 1), attach("eth0_1", "", 0)},
     .files = {{"accel.cfg", "add_wan:", 0644, kHugeLine, 'x',
                "\nadd_wan:eth1\nadd_lan:eth0_1\n"}}},
    {.name = "long_100MB_line",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = kWanTooLong + "PPA add interface failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(0), attach("eth1", "", 1), attach("eth0_1", "", 0)},
     .files = {{"accel.cfg", "add_wan:", 0644, kHugeLine, 'x',
                "\nadd_wan:eth1\nadd_lan:eth0_1\n"}}},

    // Start results: -1 ends a short run at once; any other failure goes on
    // in the short syntax and ends the long one.
    {.name = "short_start_fails",
     .args = {"eth", "-F", "{dir}/accel.cfg", "-S", "1"},
     .out = "PPA init failed\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(-1)},
     .env = {forced("fapi_sys_ppa_init=-1")},
     .files = {{"accel.cfg", kExample}}},
    // The start's failure stays the status when every line loads.
    {.name = "short_start_2_file_read",
     .args = {"eth", "-F", "{dir}/accel.cfg"},
     .out = "Invalid Command \n",
     .status = 2,
     .calls = {ppa_init(2), attach("eth1", "", 1)},
     .env = {forced("fapi_sys_ppa_init=2")},
     .files = {{"accel.cfg", "add_wan:eth1\n"}}},
    {.name = "short_start_2_missing_file",
     .args = {"eth", "-F", "{dir}/none.cfg"},
     .out = kShortUsage + "Invalid Command \n",
     .status = 2,
     .calls = {ppa_init(2)},
     .env = {forced("fapi_sys_ppa_init=2")}},
    {.name = "long_start_fails",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = "PPA init failed..\nInvalid Command \n",
     .status = 255,
     .calls = {ppa_init(-1)},
     .env = {forced("fapi_sys_ppa_init=-1")},
     .files = {{"accel.cfg", kExample}}},
    {.name = "long_start_2",
     .args = {"eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = "PPA init failed..\nInvalid Command \n",
     .status = 2,
     .calls = {ppa_init(2)},
     .env = {forced("fapi_sys_ppa_init=2")},
     .files = {{"accel.cfg", kExample}}});
