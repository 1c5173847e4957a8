// JSON mode (-j, --json): the exact document of each command group, of each
// kind of error and of platform failures, with the exit status of the mode
// (2 for a usage or parameter error, 0 for a help screen asked for, the
// platform's status on its failure) and the same platform calls as the
// plain run.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "golden.h"
#include "golden_paths.h"
#include "screens.h"

namespace {

using golden::Case;
using golden::Stdout;
using Env = std::vector<std::pair<std::string, std::string>>;

// The one variable makes a simulated platform function return chosen statuses, written as
// name=status. A list split by colons serves successive calls of that function:
// "fapi_sys_if_attach=0:-1:0" lets the first and third attach succeed and the second fail.
// Functions not named are expected to return 0 in the same run, as the port query after a failed
// fapi_sys_init does. Whatever is forced here must be repeated by hand after the arrow in the
// case's calls, in "result" and in the exit status: -1 ends as 255, 5 stays 5.
Env forced(const std::string &results) { return {{"QUORVEL_SIM_RESULT", results}}; }
// Sets what the simulated platform hands back, not whether it succeeds: comma-separated key=value
// pairs, some keys with a group prefix such as "sys." or "rmon.", others bare such as "bitRate".
// Only the fields that matter to a case need naming. With "sys.secWan=4" alone, the read-back
// still gives the 3 just written for priWan, so exactly one field differs. Counters travel as
// text, so 18446744073709551615 reaches the run without rounding. A case's env takes this or
// forced(); one that needs both must build a list holding both pairs.
Env reported(const std::string &values) { return {{"QUORVEL_SIM_VALUE", values}}; }

// A run's document: its objects in one array, then a line break.
std::string doc(std::initializer_list<std::string_view> objects) {
  // The opening bracket is also the marker for the separator test below, so nothing else may be
  // put in front of it. The parameter holds views, not copies: strings built inside the braces,
  // such as a raw literal joined with kSysRecord, are temporaries that live until the end of the
  // full expression containing the call. The result owns its characters, so it can be stored in a
  // case after those temporaries are gone.
  std::string out = "[";
  // A size of 1 means only the bracket is there, so the first object gets no comma and later ones
  // do: "[" becomes "[{a}" and then "[{a},{b}". An empty first element would leave the size at 1
  // and lose the next comma, so each element must be a complete object. The view is turned into a
  // std::string because the two have no common operator+ in the language versions that have
  // designated initializers without C++26. Objects are copied as written, so their escapes, key
  // order and braces are the case's own responsibility.
  for (std::string_view o : objects) out += std::string(out.size() > 1 ? "," : "") + std::string(o);
  // With no objects the loop adds nothing and this gives "[]" and a line break, the document
  // expected when a subcommand was named but nothing ran. The line break comes after the bracket
  // and belongs to the expected bytes, so a case must not add another. Failing runs have the same
  // ending: the error goes into an object and the array is still closed. The JsonLostOutput cases
  // give no document at all, since their standard output is full or gone.
  return out + "]\n";
}

// A screen as a JSON string: without the line breaks around it, quotes,
// backslashes, line breaks and tabs escaped.
std::string text(std::string_view screen) {
  while (!screen.empty() && screen.front() == '\n') screen.remove_prefix(1);
  while (!screen.empty() && screen.back() == '\n') screen.remove_suffix(1);
  // By now the view has been narrowed at both ends; it was passed by value, so the screen constant
  // itself is unchanged and the plain-mode cases can go on using it whole. Each trimming loop
  // tests for empty first, because front() and back() on an empty view are undefined, and a screen
  // of line breaks alone therefore ends as two quotes. Only line breaks are trimmed: a leading tab
  // or a trailing space stays and must appear in the JSON, as in "Invalid command ".
  std::string out = "\"";
  for (char ch : screen) {
    // Adds only the backslash; the character itself follows from the last branch of the next
    // statement, since a quote or backslash is neither a line break nor a tab. So a"b becomes
    // a\"b, and a single backslash becomes two. The test looks at the input character, not at what
    // has been built, so backslashes added here or for \n are not escaped a second time, as they
    // would be if the replacements were done one after the other on the whole string.
    if (ch == '"' || ch == '\\') out += '\\';
    // A line break turns into the two characters backslash and n, a tab into backslash and t, and
    // the rest pass through as one character. The screen "-T", tab, "Trigger", line break, "-L"
    // thus becomes -T\tTrigger\n-L on a single line. All branches build a std::string because a
    // conditional expression needs one common type, and a literal and a char have none that would
    // append correctly. The constructor takes the count first and the character second; swapped,
    // it would repeat a control byte.
    out += ch == '\n' ? std::string("\\n") : ch == '\t' ? std::string("\\t") : std::string(1, ch);
  }
  // Both quotes are part of the result, so a caller joins it straight after the colon of a key, as
  // in "{\"help\":" + text(screen) + "}", and adds no quotes of its own. The same helper serves
  // the keys "help", "error" and "version"; which key a screen belongs under, and the matching
  // exit status, is decided by the case. The main help, for instance, is an "error" with status 2
  // when no subcommand was given and a "help" when asked for.
  return out + "\"";
}

// A table in the layout of Linux's /proc/net/dev: two header lines, then one line per interface
// with its name before the colon. It holds exactly eth0_1 and eth1, so -R eth0_1 reaches the
// platform, while eth9 ends with status 2 and no call. The name eth1 is padded with blanks and
// eth0_1 is not, so accepting both shows that leading blanks are skipped. The literals are joined
// without separators: each table line spans two of them and only the second ends in a line break.
// The counters appear in no expected output.
const std::string kNetdev =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n"
    "eth0_1:    1000      10    0    0    0     0          0         0     2000      20    0  "
    "  0    0     0       0          0\n"
    "  eth1:    1000      10    0    0    0     0          0         0     2000      20    0  "
    "  0    0     0       0          0\n";

// The call expected whenever the acceleration is started, by -S 1 and by both spellings of ppa_cfg
// alike, with the same parameters. In a ppa_cfg run it must come first, before any attach made for
// a line of the file. The status 0 is part of the text, so the case that forces 2 writes the whole
// line itself; there the file is still worked through and eth1 attached. A start with -S 0 makes
// no such call, and its object has no "result".
const std::string kPpaInit = "fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0 -> 0";
// Builds the expected record of one attach call. The hook is the platform's number: 0 where the
// JSON says "lan", 1 where it says "wan"; add_base uses 0 as well. The last parameter only changes
// the expected text and does not make the call fail. For attach("eth0_2", "br0", 0, -1) to match,
// the case also forces "0:-1:0", whose second entry falls on this second attach. Detaching is
// another function with its own line, which the ppa_del case writes out.
std::string attach(const std::string &name, const std::string &aux, int hook, int result = 0) {
  // The auxiliary name is printed even when empty, as auxIfName="", although the JSON object then
  // leaves out "aux_interface". Names go in unescaped, so this fits plain interface names only:
  // the call record shows a quote as \" and a control byte as \x01, as the JsonText cases spell
  // out. The statuses are decimal with their sign, so -1 gives "-> -1". The whole line for eth1 on
  // the wan side is: fapi_sys_if_attach ifName="eth1" auxIfName="" hook=1 -> 0.
  return "fapi_sys_if_attach ifName=\"" + name + "\" auxIfName=\"" + aux +
         "\" hook=" + std::to_string(hook) + " -> " + std::to_string(result);
}

// Seven fields without braces or an outer comma, so the same text fits inside "config":{...} and
// also directly between other keys of an object. The sys_set case uses it twice, for what was
// written and for what was read back; equal values are what make "verified" true. The numbers 1,
// 2, 1, 0, 1, 0, 7 follow the order of the -D arguments and are repeated in the call line and in
// the sys_get case's reported values, so a change here has to be made in all of those. Cases with
// other settings write their own fields.
const std::string kSysRecord =
    R"("pri_wan":1,"sec_wan":2,"sec_active":1,"qos_enabled":0,"ipv6_enabled":1,"wanlte_enabled":0,)"
    R"("wanphy":7)";

}  // namespace

// Every eth command group, in both syntaxes; the short syntax's commands of
// one run share one array.
GOLDEN_CASES(
    JsonEth,
    // -U 1 stops the acceleration first: its status is "ppa_result".
    {.name = "sys_init_uninit",
     .args = {"-j", "eth", "-A", "1", "-U", "1"},
     .out =
         doc({R"({"subcommand":"eth","command":"sys_init","arg":1,"result":0})",
              R"({"subcommand":"eth","command":"sys_uninit","arg":1,"ppa_result":0,"result":0})"}),
     .calls = {"fapi_sys_init -> 0", "fapi_sys_ppa_uninit -> 0", "fapi_sys_uninit -> 0"}},
    // Long syntax: no number after the letter, so no "arg".
    {.name = "sys_init_long",
     .args = {"-j", "eth", "--sys_init"},
     .out = doc({R"({"subcommand":"eth","command":"sys_init","result":0})"}),
     .calls = {"fapi_sys_init -> 0"}},
    // A number other than 1 runs nothing: the object has no result.
    {.name = "sys_init_other_number",
     .args = {"-j", "eth", "-A", "2"},
     .out = doc({R"({"subcommand":"eth","command":"sys_init","arg":2})"})},
    {.name = "sys_get",
     .args = {"-j", "eth", "-I", "1"},
     .out = doc({R"({"subcommand":"eth","command":"sys_get","result":0,)" + kSysRecord + "}"}),
     .calls = {"fapi_sys_get -> 0"},
     .env = reported("sys.priWan=1,sys.secWan=2,sys.secActive=1,sys.qosEnabled=0,"
                     "sys.ipv6Enabled=1,sys.wanlteEnabled=0,sys.wanphy=7")},
    {.name = "sys_set",
     .args = {"-j", "eth", "-D", "1", "2", "1", "0", "1", "0", "7"},
     .out = doc({R"({"subcommand":"eth","command":"sys_set","config":{)" + kSysRecord +
                 R"(},"result":0,"read_result":0,)" + kSysRecord + R"(,"verified":true})"}),
     .calls = {"fapi_sys_set priWan=1 secWan=2 secActive=1 qosEnabled=0 ipv6Enabled=1 "
               "wanlteEnabled=0 wanphy=7 -> 0",
               "fapi_sys_get -> 0"}},
    // The long form reads first and writes the fields named over what it read.
    {.name = "sys_set_long",
     .args = {"-j", "eth", "--sys_set", "priwan=1", "secwan=2"},
     .out = doc(
         {R"({"subcommand":"eth","command":"sys_set","config":{"pri_wan":1,"sec_wan":2,)"
          R"("sec_active":0,"qos_enabled":0,"ipv6_enabled":0,"wanlte_enabled":0,"wanphy":0},)"
          R"("result":0,"read_result":0,"pri_wan":1,"sec_wan":2,"sec_active":0,)"
          R"("qos_enabled":0,"ipv6_enabled":0,"wanlte_enabled":0,"wanphy":0,"verified":true})"}),
     .calls = {"fapi_sys_get -> 0",
               "fapi_sys_set priWan=1 secWan=2 secActive=0 qosEnabled=0 ipv6Enabled=0 "
               "wanlteEnabled=0 wanphy=0 -> 0",
               "fapi_sys_get -> 0"}},
    // What was read back differs: not verified, the plain mode's report as
    // the error, and the plain status.
    {.name = "sys_set_read_back_differs",
     .args = {"-j", "eth", "-D", "3", "0", "0", "0", "0", "0", "0"},
     .out =
         doc({R"({"subcommand":"eth","command":"sys_set","config":{"pri_wan":3,"sec_wan":0,)"
              R"("sec_active":0,"qos_enabled":0,"ipv6_enabled":0,"wanlte_enabled":0,"wanphy":0},)"
              R"("result":0,"read_result":0,"pri_wan":3,"sec_wan":4,"sec_active":0,)"
              R"("qos_enabled":0,"ipv6_enabled":0,"wanlte_enabled":0,"wanphy":0,"verified":false,)"
              R"("error":"Primary WAN = 3\nsecWAN-FAPI_SYS_SET() FAILED.. Secondary Active = 0\n)"
              R"(qosEnabled = 0\nipv6Enabled = 0\nwanlteEnabled = 0\nwanphy = 0"})"}),
     .status = 255,
     .calls = {"fapi_sys_set priWan=3 secWan=0 secActive=0 qosEnabled=0 ipv6Enabled=0 "
               "wanlteEnabled=0 wanphy=0 -> 0",
               "fapi_sys_get -> 0"},
     .env = reported("sys.secWan=4")},
    {.name = "ppa_init_uninit_enable",
     .args = {"-j", "eth", "-S", "1", "-P", "1", "-T", "1", "0"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_init","arg":1,"result":0})",
                 R"({"subcommand":"eth","command":"ppa_uninit","arg":1,"result":0})",
                 R"({"subcommand":"eth","command":"ppa_enable","enable_lan":1,"enable_wan":0,)"
                 R"("result":0})"}),
     .calls = {kPpaInit, "fapi_sys_ppa_uninit -> 0",
               "fapi_sys_ppa_enable enable_lan=1 enable_wan=0 reserved=0 -> 0"}},
    {.name = "ppa_add",
     .args = {"-j", "eth", "-R", "eth0_1", "lan"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_add","interface":"eth0_1","hook":"lan",)"
                 R"("result":0})"}),
     .calls = {attach("eth0_1", "", 0)},
     .netdev = kNetdev},
    {.name = "ppa_del_long_fails",
     .args = {"-j", "eth", "--ppa_del", "interface=eth1", "hook=wan"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_del","interface":"eth1","hook":"wan",)"
                 R"("result":-1,"error":"Interface eth1 delet failed"})"}),
     .status = 255,
     .calls = {"fapi_sys_if_detach ifName=\"eth1\" auxIfName=\"\" hook=1 -> -1"},
     .netdev = kNetdev},
    // A name /proc/net/dev does not hold is a parameter error.
    {.name = "ppa_add_unknown_interface",
     .args = {"-j", "eth", "-R", "eth9", "lan"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_add","interface":"eth9","hook":"lan",)"
                 R"("error":"Invalid Interface entered!"})"}),
     .status = 2,
     .netdev = kNetdev},
    // One object per line acted on, with its number; the reader's failure
    // is the command's, while "result" stays the start's status.
    {.name = "ppa_cfg",
     .args = {"-j", "eth", "-F", "{dir}/accel.cfg"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_cfg","result":0,"file":"{dir}/accel.cfg",)"
                 R"("lines":[)"
                 R"({"line":2,"keyword":"add_lan","interface":"eth0_1","hook":"lan","result":0},)"
                 R"({"line":3,"keyword":"add_lan","interface":"eth0_2","aux_interface":"br0",)"
                 R"("hook":"lan","result":-1,"error":"Failed to add LAN if:eth0_2 to ppa"},)"
                 R"({"line":4,"keyword":"foo","error":"Invalid config option:foo"},)"
                 R"({"line":5,"keyword":"add_wan","interface":"eth1","hook":"wan","result":0}],)"
                 R"("failed_lines":1,"error":"PPA interface add failed"})"}),
     .status = 255,
     .calls = {kPpaInit, attach("eth0_1", "", 0), attach("eth0_2", "br0", 0, -1),
               attach("eth1", "", 1)},
     .env = forced("fapi_sys_if_attach=0:-1:0"),
     .files = {{"accel.cfg",
                "# lines\nadd_lan:eth0_1\nadd_lan:eth0_2 br0\nfoo:bar\nadd_wan:eth1\n"}}},
    {.name = "ppa_cfg_long",
     .args = {"-j", "eth", "--ppa_cfg", "{dir}/accel.cfg"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_cfg","result":0,"file":"{dir}/accel.cfg",)"
                 R"("lines":[{"line":1,"keyword":"add_base","interface":"br0","hook":"lan",)"
                 R"("result":0}],"failed_lines":0})"}),
     .calls = {kPpaInit, attach("br0", "", 0)},
     .files = {{"accel.cfg", "add_base:br0\n"}}},
    {.name = "port_setters",
     .args = {"-j", "eth", "-L", "2", "enable", "-N", "2", "100", "-O", "2", "half", "-H", "2",
              "down"},
     .out = doc({R"({"subcommand":"eth","command":"set_portstatus","port":2,"port_status":1,)"
                 R"("result":0})",
                 R"({"subcommand":"eth","command":"set_rate","port":2,"bit_rate":100,"result":0})",
                 R"({"subcommand":"eth","command":"set_duplex","port":2,"duplex":"Half",)"
                 R"("result":0})",
                 R"({"subcommand":"eth","command":"set_linkstatus","port":2,)"
                 R"("link":"Disabled","result":0})"}),
     .calls = {"fapi_port_setstatus port=2 status=1 -> 0",
               "fapi_port_setbitrate port=2 rate=100 -> 0",
               "fapi_port_setDuplexMode port=2 mode=\"Half\" -> 0",
               "fapi_port_setLinkState port=2 state=\"Disabled\" -> 0"}},
    // Values as the platform reports them (link state 1: down); a duplex mode
    // of 0 or 1 also by the word that sets it.
    {.name = "port_queries",
     .args = {"-j", "eth", "-X", "2", "-Y", "2", "-Z", "2", "-E", "2", "-B", "eth0_1"},
     .out =
         doc({R"({"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
              R"("port_status":0})",
              R"({"subcommand":"eth","command":"get_rate","port":2,"result":0,"bit_rate":100})",
              R"({"subcommand":"eth","command":"get_duplex","port":2,"result":0,"duplex_mode":1,)"
              R"("duplex":"Half"})",
              R"({"subcommand":"eth","command":"get_linkstatus","port":2,"result":0,)"
              R"("link_state":1})",
              R"({"subcommand":"eth","command":"get_portid","interface":"eth0_1","result":1,)"
              R"("port_id":1})"}),
     .calls = {"fapi_port_getstatus port=2 -> 0", "fapi_port_getbitrate port=2 -> 0",
               "fapi_port_getDuplexMode port=2 -> 0", "fapi_port_getLinkState port=2 -> 0",
               "fapi_get_portid ifName=\"eth0_1\" -> 1"},
     .env = reported("linkState=1,bitRate=100,duplexMode=1,portStatus=0")},
    {.name = "port_long",
     .args = {"-j", "eth", "--set_duplex", "portid=3", "duplex=full"},
     .out = doc({R"({"subcommand":"eth","command":"set_duplex","port":3,"duplex":"Full",)"
                 R"("result":0})"}),
     .calls = {"fapi_port_setDuplexMode port=3 mode=\"Full\" -> 0"}},
    // A duplex mode the platform reports as 0 has the word Full; one that
    // names no mode has no word.
    {.name = "duplex_full",
     .args = {"-j", "eth", "-Z", "2"},
     .out =
         doc({R"({"subcommand":"eth","command":"get_duplex","port":2,"result":0,"duplex_mode":0,)"
              R"("duplex":"Full"})"}),
     .calls = {"fapi_port_getDuplexMode port=2 -> 0"}},
    {.name = "duplex_unnamed",
     .args = {"-j", "eth", "-Z", "2"},
     .out = doc(
         {R"({"subcommand":"eth","command":"get_duplex","port":2,"result":0,"duplex_mode":2})"}),
     .calls = {"fapi_port_getDuplexMode port=2 -> 0"},
     .env = reported("duplexMode=2")},
    // 64-bit counters exact, beyond what a double holds; 32-bit ones unsigned.
    {.name = "rmon_counters_exact",
     .args = {"-j", "eth", "-J", "2"},
     .out = doc({R"({"subcommand":"eth","command":"rmon_get","port":2,"result":0,)"
                 R"("drop_events":4294967295,"rx_bytes":18446744073709551615,)"
                 R"("tx_bytes":4294967296,"rx_packets":9007199254740993,"broadcast_packets":12,)"
                 R"("multicast_packets":22,"crc_errored_packets":1,"undersize_packets":2,)"
                 R"("oversize_packets":3,"packets64_bytes":102,"packets65to127_bytes":202,)"
                 R"("packets128to255_bytes":302,"packets256to511_bytes":402,)"
                 R"("packets512to1023_bytes":502,"packets1024to1518_bytes":602})"}),
     .calls = {"fapi_rmon_get port=2 -> 0"},
     .env = reported("rmon.rxBytes=18446744073709551615,rmon.txBytes=4294967296,"
                     "rmon.rxPackets=9007199254740993,rmon.dropEvents=4294967295")},
    {.name = "mirror_on_off",
     .args = {"-j", "eth", "-M", "eth1.951", "eth0_1", "1", "-M", "eth1.951", "eth0_1", "0"},
     .out = doc({R"({"subcommand":"eth","command":"port_mirror","capture_interface":"eth1.951",)"
                 R"("mirror_interface":"eth0_1","enable":true,"result":0})",
                 R"({"subcommand":"eth","command":"port_mirror","capture_interface":"eth1.951",)"
                 R"("mirror_interface":"eth0_1","enable":false,"result":0})"}),
     .calls = {"fapi_EnablePortMirror capture=\"eth1.951\" mirror=\"eth0_1\" -> 0",
               "fapi_DisablePortMirror capture=\"eth1.951\" mirror=\"eth0_1\" -> 0"}});

// led, cpu and interface: the record's fields for each LED layout, the
// processor counters (64-bit, exact), the interface state.
GOLDEN_CASES(
    JsonOther,
    {.name = "led_timer",
     .args = {"-j", "led", "-T", "1", "-L", "5", "-N", "100", "-P", "200", "-B", "50"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","led_type":5,"trigger":1,)"
                 R"("brightness":50,"delay_on":100,"delay_off":200,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=50 delayOn=100 delayOff=200 -> 0"}},
    {.name = "led_netdev",
     .args = {"-j", "led", "-T", "2", "-L", "1", "-M", "7", "-D", "eth0_1", "-I", "100"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","led_type":1,"trigger":2,)"
                 R"("brightness":100,"interval":100,"mode":7,"device_name":"eth0_1","result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=1 trigger=2 mode=7 brightness=100 interval=100 "
               "deviceName=\"eth0_1\" -> 0"}},
    // The record's brightness, not the one given.
    {.name = "led_none",
     .args = {"-j", "led", "-T", "0", "-L", "3", "-B", "200"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","led_type":3,"trigger":0,)"
                 R"("brightness":0,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=3 trigger=0 brightness=0 -> 0"}},
    {.name = "cpu_init",
     .args = {"-j", "cpu", "-I", "1"},
     .out = doc({R"({"subcommand":"cpu","command":"cpu_init","result":0})"}),
     .calls = {"fapi_processorstat_init -> 0"}},
    {.name = "cpu_uninit",
     .args = {"-j", "cpu", "-U", "1"},
     .out = doc({R"({"subcommand":"cpu","command":"cpu_uninit","result":0})"}),
     .calls = {"fapi_processorstat_uninit -> 0"}},
    {.name = "cpu_get",
     .args = {"-j", "cpu", "-G", "1"},
     .out = doc({R"({"subcommand":"cpu","command":"cpu_get","processor":1,"event_mask":63,)"
                 R"("result":0,"instructions":18446744073709551615,"icache_miss_stall_cycles":2,)"
                 R"("dcache_miss_stall_cycles":3,"itlb_miss_cycles":4,"dtlb_miss_cycles":5,)"
                 R"("cpu_cycles":9007199254740993})"}),
     .calls = {"fapi_processorstat_get processorNumber=1 eventMask=63 -> 0"},
     .env = reported("cpu.instructions=18446744073709551615,cpu.icacheMissStallCycles=2,"
                     "cpu.dcacheMissStallCycles=3,cpu.itlbMissCycles=4,cpu.dtlbMissCycles=5,"
                     "cpu.cpuCycles=9007199254740993"),
     .cpuinfo = "processor\t: 0\n\nprocessor\t: 1\n",
     .setup = {{"cpu", "-I", "1"}}},
    {.name = "interface",
     .args = {"-j", "interface", "-I", "5", "-S", "1"},
     .out = doc({R"({"subcommand":"interface","command":"set_state","type":5,"state":1,)"
                 R"("result":0})"}),
     .calls = {"FAPI_InterfaceSetState type=5 state=1 arg=0 -> 0"}},
    // Values by name are numbers like any other; a word with neither a name
    // nor digits, read as 0, is a warning when it is the value passed on.
    {.name = "led_by_name",
     .args = {"-j", "led", "-T", "heartbeat", "-L", "INTERNETLED"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","led_type":5,"trigger":4,)"
                 R"("brightness":100,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=4 brightness=100 -> 0"}},
    {.name = "led_word_read_as_0",
     .args = {"-j", "led", "-T", "HEARTBEET", "-L", "1"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","warning":"-T HEARTBEET: )"
                 R"(neither a name nor a number, read as 0","led_type":1,"trigger":0,)"
                 R"("brightness":0,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=1 trigger=0 brightness=0 -> 0"}},
    {.name = "led_word_read_as_0_after_a_replaced_value",
     .args = {"-j", "led", "-T", "abc", "-T", "Heartbeet", "-L", "5x", "-B", "300"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","warning":"LED Brightness = )"
                 R"(300 is not valid.\nSetting LED brightness to default value of 100.\n-T )"
                 R"(Heartbeet: neither a name nor a number, read as 0","led_type":5,"trigger":0,)"
                 R"("brightness":0,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=0 brightness=0 -> 0"}},
    {.name = "interface_by_name",
     .args = {"-j", "interface", "-I", "LAN", "-S", "training"},
     .out = doc({R"({"subcommand":"interface","command":"set_state","type":1,"state":3,)"
                 R"("result":0})"}),
     .calls = {"FAPI_InterfaceSetState type=1 state=3 arg=0 -> 0"}},
    {.name = "interface_words_read_as_0",
     .args = {"-j", "interface", "-I", "foo", "-S", "UPP", "-I", "Lann"},
     .out = doc({R"({"subcommand":"interface","command":"set_state","warning":"-I Lann: neither )"
                 R"(a name nor a number, read as 0\n-S UPP: neither a name nor a number, read as )"
                 R"(0","type":0,"state":0,"result":0})"}),
     .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}},
    // A later value replaces the word read as 0.
    {.name = "interface_0_by_digits",
     .args = {"-j", "interface", "-I", "foo", "-I", "0", "-S", " -0"},
     .out = doc({R"({"subcommand":"interface","command":"set_state","type":0,"state":0,)"
                 R"("result":0})"}),
     .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}});

// The tool's own words and empty runs.
GOLDEN_CASES(JsonMain,
             {.name = "version",
              .args = {"-j", "--version"},
              .out = doc({"{\"version\":" + text(golden::kVersionLine + 8) + "}"})},
             {.name = "help",
              .args = {"--json", "--help"},
              .out = doc({"{\"help\":" + text(golden::kFullHelp) + "}"})},
             // Without a subcommand word the plain mode exits 255 with the help.
             {.name = "alone",
              .args = {"-j"},
              .out = doc({"{\"error\":" + text(golden::kMainHelp) + "}"}),
              .status = 2},
             {.name = "unknown_word",
              .args = {"-j", "foo", "-A", "1"},
              .out = doc({R"({"error":"Invalid option !! "})"}),
              .status = 2},
             // Nothing ran: an empty array.
             {.name = "end_of_options", .args = {"-j", "eth", "--"}, .out = doc({})},
             {.name = "eth_word_without_option", .args = {"-j", "eth", "foo"}, .out = doc({})},
             {.name = "cpu_word_without_option", .args = {"-j", "cpu", "foo"}, .out = doc({})},
             {.name = "both_spellings",
              .args = {"-j", "--json", "eth", "-Y", "2"},
              .out = doc({R"({"subcommand":"eth","command":"get_rate","port":2,"result":0,)"
                          R"("bit_rate":1000})"}),
              .calls = {"fapi_port_getbitrate port=2 -> 0"}});

// Usage and parameter errors end with 2 and say why; a help screen asked for
// is a "help" with status 0; the parser's diagnostics stay on standard error.
GOLDEN_CASES(
    JsonErrors,
    {.name = "port_out_of_range",
     .args = {"-j", "eth", "-N", "16", "100"},
     .out = doc({R"({"subcommand":"eth","command":"set_rate","error":"Invalid PortId Entered"})"}),
     .status = 2},
    {.name = "rate_not_offered",
     .args = {"-j", "eth", "--set_rate", "portid=2", "rate=50"},
     .out = doc({R"({"subcommand":"eth","command":"set_rate","port":2,"error":"Invalid bit )"
                 R"(rate.Only following rates are valid.\n10\n100\n1000\n "})"}),
     .status = 2},
    // The plain mode's -1 for a range error of led becomes 2 as well.
    {.name = "led_mode_out_of_range",
     .args = {"-j", "led", "-T", "2", "-L", "1", "-M", "9"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","error":"Mode = 9 is not )"
                 R"(supported. \nquorvel led: invalid option -M.\nMODE: LINK = 1; RX = 2; TX = 4; )"
                 R"(ALL = 7"})"}),
     .status = 2},
    // A word read as 0 leaves a failure's text as the plain mode prints it.
    {.name = "led_word_read_as_0_then_a_failure",
     .args = {"-j", "led", "-T", "2", "-L", "x", "-M", "rxx", "-D", "eth0_1"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","error":"Mode = 0 is not )"
                 R"(supported. \nquorvel led: invalid option -M.\nMODE: LINK = 1; RX = 2; TX = 4; )"
                 R"(ALL = 7"})"}),
     .status = 2},
    // The error ends the run, as in the plain mode; what ran before stays.
    {.name = "error_ends_run",
     .args = {"-j", "eth", "-X", "2", "-N", "16", "100", "-Y", "2"},
     .out = doc({R"({"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
                 R"("port_status":1})",
                 R"({"subcommand":"eth","command":"set_rate","error":"Invalid PortId Entered"})"}),
     .status = 2,
     .calls = {"fapi_port_getstatus port=2 -> 0"}},
    {.name = "unknown_letter",
     .args = {"-j", "eth", "-q"},
     .out = doc(
         {R"({"subcommand":"eth","error":"Invalid option entered!!\nInvalid option passed!\nonly )"
          R"(A:U:D:I:R:G:S:P:T:J:L:N:O:X:Y:Z:B:M:E:H: supported!"})"}),
     .status = 2,
     .err = "quorvel: invalid option -- 'q'\n"},
    {.name = "unknown_long_option",
     .args = {"-j", "eth", "--foo"},
     .out = doc({"{\"subcommand\":\"eth\",\"error\":" + text(golden::kEthSummary) + "}"}),
     .status = 2,
     .err = "quorvel: unrecognized option '--foo'\n"},
    {.name = "help_asked_for",
     .args = {"-j", "eth", "-h"},
     .out = doc({"{\"subcommand\":\"eth\",\"help\":" + text(golden::kEthSummary) + "}"})},
    {.name = "help_of_eth_alone",
     .args = {"-j", "eth"},
     .out = doc({"{\"subcommand\":\"eth\",\"help\":" + text(golden::kEthSummary) + "}"})},
    // An option letter alone asks for its screen.
    {.name = "help_of_letter",
     .args = {"-j", "eth", "-X"},
     .out = doc({R"({"subcommand":"eth","command":"get_portstatus","help":)" +
                 text(golden::screen_of('X')) + "}"}),
     .err = "quorvel: option requires an argument -- 'X'\n"});

// Platform failures keep the platform's status as "result", add the plain
// mode's text as "error", and exit with the plain status.
GOLDEN_CASES(
    JsonFailures,
    {.name = "sys_init",
     .args = {"-j", "eth", "-A", "1"},
     .out = doc({R"({"subcommand":"eth","command":"sys_init","arg":1,"result":-1,)"
                 R"("error":"FAPI sys init FAIL.."})"}),
     .status = 255,
     .calls = {"fapi_sys_init -> -1"},
     .env = forced("fapi_sys_init=-1")},
    {.name = "get_rate",
     .args = {"-j", "eth", "-Y", "2"},
     .out = doc({R"({"subcommand":"eth","command":"get_rate","port":2,"result":5,)"
                 R"("error":"get bitrate failed"})"}),
     .status = 5,
     .calls = {"fapi_port_getbitrate port=2 -> 5"},
     .env = forced("fapi_port_getbitrate=5")},
    // The parent sees the low 8 bits; a status whose low 8 bits are 0 exits 1.
    {.name = "status_512",
     .args = {"-j", "eth", "--rmon_get", "portid=2"},
     .out = doc({R"({"subcommand":"eth","command":"rmon_get","port":2,"result":512,)"
                 R"("error":"RMON stats command failed"})"}),
     .status = 1,
     .calls = {"fapi_rmon_get port=2 -> 512"},
     .env = forced("fapi_rmon_get=512")},
    {.name = "port_mirror",
     .args = {"-j", "eth", "-M", "eth1.951", "eth0_1", "1"},
     .out = doc({R"({"subcommand":"eth","command":"port_mirror","capture_interface":"eth1.951",)"
                 R"("mirror_interface":"eth0_1","enable":true,"result":-1,)"
                 R"("error":"Port Mirror Config Failed"})"}),
     .status = 255,
     .calls = {"fapi_EnablePortMirror capture=\"eth1.951\" mirror=\"eth0_1\" -> -1"},
     .env = forced("fapi_EnablePortMirror=-1")},
    {.name = "cpu_init",
     .args = {"-j", "cpu", "-I", "1"},
     .out = doc({R"({"subcommand":"cpu","command":"cpu_init","result":-1,)"
                 R"("error":"Failed to load modules for processor stats!!"})"}),
     .status = 255,
     .calls = {"fapi_processorstat_init -> -1"},
     .env = forced("fapi_processorstat_init=-1")},
    // A later success keeps the earlier failure's status.
    {.name = "failure_then_success",
     .args = {"-j", "eth", "-A", "1", "-X", "2"},
     .out = doc({R"({"subcommand":"eth","command":"sys_init","arg":1,"result":-1,)"
                 R"("error":"FAPI sys init FAIL.."})",
                 R"({"subcommand":"eth","command":"get_portstatus","port":2,"result":0,)"
                 R"("port_status":1})"}),
     .status = 255,
     .calls = {"fapi_sys_init -> -1", "fapi_port_getstatus port=2 -> 0"},
     .env = forced("fapi_sys_init=-1")},
    // A failure that prints nothing of its own carries the line the plain
    // mode ends with.
    {.name = "led_set_attribute",
     .args = {"-j", "led", "-T", "1", "-L", "5"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","led_type":5,"trigger":1,)"
                 R"("brightness":100,"delay_on":0,"delay_off":0,"result":-1,)"
                 R"("error":"Invalid command "})"}),
     .status = 255,
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=0 delayOff=0 -> -1"},
     .env = forced("FAPI_LEDSetAttribute=-1")},
    {.name = "ppa_cfg_start_2_then_more",
     .args = {"-j", "eth", "-F", "{dir}/accel.cfg", "-S", "0"},
     .out = doc({R"({"subcommand":"eth","command":"ppa_cfg","result":2,"file":"{dir}/accel.cfg",)"
                 R"("lines":[{"line":1,"keyword":"add_wan","interface":"eth1","hook":"wan",)"
                 R"("result":0}],"failed_lines":0,"error":"Invalid Command "})",
                 R"({"subcommand":"eth","command":"ppa_init","arg":0})"}),
     .status = 2,
     .calls = {"fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0 -> 2",
               "fapi_sys_if_attach ifName=\"eth1\" auxIfName=\"\" hook=1 -> 0"},
     .env = forced("fapi_sys_ppa_init=2"),
     .files = {{"accel.cfg", "add_wan:eth1\n"}}},
    // A value the command replaced, or a key it passed over, is a warning.
    {.name = "led_warning",
     .args = {"-j", "led", "-T", "4", "-L", "5", "-B", "256"},
     .out = doc({R"({"subcommand":"led","command":"set_attribute","warning":"LED Brightness = )"
                 R"(256 is not valid.\nSetting LED brightness to default value of 100.",)"
                 R"("led_type":5,"trigger":4,"brightness":100,"result":0})"}),
     .calls = {"FAPI_LEDSetAttribute led=5 trigger=4 brightness=100 -> 0"}});

// Words as JSON strings: escapes for quotes, backslashes and control bytes,
// U+FFFD for each byte that is not UTF-8 (a surrogate's, an overlong form's,
// one beyond U+10FFFF), UTF-8 kept as it is.
GOLDEN_CASES(
    JsonText,
    {.name = "escapes",
     .args = {"-j", "eth", "-B", "a\"\\\x01\t\r/z\xc3\xa9"},
     .out = doc({R"({"subcommand":"eth","command":"get_portid","interface":"a\"\\\u0001\t\u000d/z)"
                 "\xc3\xa9"
                 R"(","result":-1,"error":"Get PortId failed"})"}),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"a\\\"\\\\\\x01\\x09\\x0d/z\\xc3\\xa9\" -> -1"}},
    {.name = "not_utf8",
     .args = {"-j", "eth", "-B", "\xff-\xed\xa0\x80-\xc0\xaf-\xf4\x90\x80\x80"},
     .out = doc({R"({"subcommand":"eth","command":"get_portid","interface":)"
                 R"("\ufffd-\ufffd\ufffd\ufffd-\ufffd\ufffd-\ufffd\ufffd\ufffd\ufffd",)"
                 R"("result":-1,"error":"Get PortId failed"})"}),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"\\xff-\\xed\\xa0\\x80-\\xc0\\xaf-\\xf4\\x90\\x80\\x80\" "
               "-> -1"}},
    // A lead byte where a continuation byte belongs ends the sequence.
    {.name = "lead_byte_second",
     .args = {"-j", "eth", "-B", "\xc3\xc3"},
     .out = doc({R"({"subcommand":"eth","command":"get_portid","interface":"\ufffd\ufffd",)"
                 R"("result":-1,"error":"Get PortId failed"})"}),
     .status = 255,
     .calls = {"fapi_get_portid ifName=\"\\xc3\\xc3\" -> -1"}});

// The messages that tell how a command ended are kept however many came
// before them: past the bound the oldest whole lines make way. What a
// command prints before its object begins is the object's too.
namespace {

std::vector<std::string> sys_set_words() {
  std::vector<std::string> words = {"-j", "eth", "--sys_set"};
  words.insert(words.end(), 200, "x=1");
  words.push_back("wan");
  return words;
}

std::string repeated(int n, const std::string &text) {
  std::string all;
  for (int i = 0; i < n; i++) all += text;
  return all;
}

}  // namespace

GOLDEN_CASES(JsonKept,
             {.name = "name_past_the_bound",
              .args = {"-j", "eth", "-B", std::string(5000, 'x')},
              .out = doc({R"({"subcommand":"eth","command":"get_portid","interface":")" +
                          std::string(5000, 'x') +
                          R"(","result":-1,"error":"Get PortId failed"})"}),
              .status = 255,
              .calls = {"fapi_get_portid ifName=\"" + std::string(5000, 'x') + "\" -> -1"}},
             // 200 keys passed over, then the word that ends the command: its
             // message and the 135 lines before it that fit.
             {.name = "last_message_of_many",
              .args = sys_set_words(),
              .out = doc({R"({"subcommand":"eth","command":"sys_set","error":")" +
                          repeated(135, "Please enter valid parameters\\n") +
                          R"(Please enter the WAN Mode"})"}),
              .status = 2,
              .calls = {"fapi_sys_get -> 0"}},
             {.name = "printed_before_the_object",
              .args = {"-j", "eth", "-AX"},
              .out = doc({R"({"subcommand":"eth","command":"sys_init","arg":0,)"
                          R"("warning":"Invalid option entered!!"})"})});

// Lost output is never a success in JSON mode either: status 1 (unless the
// run failed on its own), one line on standard error, and no platform call
// after the first command whose output is lost.
GOLDEN_CASES(JsonLostOutput,
             {.name = "full",
              .args = {"-j", "eth", "-X", "2"},
              .status = 1,
              .calls = {"fapi_port_getstatus port=2 -> 0"},
              .err = "quorvel: write error: No space left on device\n",
              .stdout_to = Stdout::Full},
             {.name = "gone_stops_short_syntax",
              .args = {"-j", "eth", "-J", "1", "-J", "1", "-X", "2"},
              .status = 1,
              .calls = {"fapi_rmon_get port=1 -> 0"},
              .err = "quorvel: write error: Broken pipe\n",
              .stdout_to = Stdout::Gone,
              .sigpipe_ignored = true},
             {.name = "usage_error_keeps_2",
              .args = {"-j", "eth", "-N", "2", "50"},
              .status = 2,
              .err = "quorvel: write error: No space left on device\n",
              .stdout_to = Stdout::Full});
