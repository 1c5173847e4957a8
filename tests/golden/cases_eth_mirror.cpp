// eth port mirroring: -M and --port_mirror.
#include <string>

#include "golden.h"
#include "screens.h"

namespace {

// The banner opens the expected output of every case here except help_M, which gets the help
// screen. It is printed before the words are checked, so no_state expects it ahead of its
// complaint, and once per option, so state_words expects it twice.
const std::string kUsage =
    "Usage:\ninterface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 \n";
// Closes the output of the cases with a failed platform call, which also set a non-zero status.
// Cases that stop at a missing word end without it.
const std::string kInvalid = "Invalid Command \n";

// Echo expected when the mirror is being enabled. It comes out even if the call then fails, as in
// enable_fails. The result line is left to the case because the syntaxes differ: "success" after
// -M, "success!!" after --port_mirror.
std::string enabling(const std::string &capture, const std::string &mirror) {
  return "interface to be mirrored = " + capture + "\nMirror interface=" + mirror + "\n";
}
// The first line differs from that of enabling(), so the output alone shows which way the state
// word was taken: "on" in state_other_word_is_zero leads here.
std::string disabling(const std::string &capture, const std::string &mirror) {
  return "DS interface=" + capture + "\nMirror interface=" + mirror + "\n";
}
// Builds one entry of a case's call list, such as fapi_EnablePortMirror capture="eth1.951"
// mirror="eth0_1" -> 0. The number is the full signed result of the call, not the exit status:
// long_fails lists -3 here and expects status 253.
std::string call(const char *op, const std::string &capture, const std::string &mirror,
                 int result = 0) {
  // The conversion to std::string is needed: op is a plain pointer, and adding a string literal to
  // it would not compile.
  return std::string(op) + " capture=\"" + capture + "\" mirror=\"" + mirror + "\" -> " +
         std::to_string(result);
}
// A result other than 0 goes with a matching status in the case: -1 with 255, 256 with 1.
std::string enable_call(const std::string &c, const std::string &m, int result = 0) {
  return call("fapi_EnablePortMirror", c, m, result);
}
// The result has to agree with the value forced through QUORVEL_SIM_RESULT: disable_fails forces 5
// and lists 5.
std::string disable_call(const std::string &c, const std::string &m, int result = 0) {
  return call("fapi_DisablePortMirror", c, m, result);
}

}  // namespace

// The state word is read differently in the two syntaxes: "1" enables after -M, but status=1
// disables after --port_mirror. After -M the number 2 gets the banner and no platform call.
// enable_fails forces no result, as the simulated platform itself answers -1 to eth0_1 mirrored
// onto itself. Initialisers must follow the member order of the case type, so .status stays before
// .calls and .calls before .env.
GOLDEN_CASES(
    EthMirror,
    // Short syntax.
    {.name = "enable",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "1"},
     .out = kUsage + enabling("eth1.951", "eth0_1") + "Port Mirror Configuration success\n",
     .calls = {enable_call("eth1.951", "eth0_1")}},
    {.name = "disable",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "0"},
     .out = kUsage + disabling("eth1.951", "eth0_1") + "Disable Port Mirror success\n",
     .calls = {disable_call("eth1.951", "eth0_1")}},
    // The words ENABLE and DISABLE in any case; the parser goes on after the
    // state word.
    {.name = "state_words",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "Enable", "-M", "eth1", "eth0_2", "disable"},
     .out = kUsage + enabling("eth1.951", "eth0_1") + "Port Mirror Configuration success\n" +
            kUsage + disabling("eth1", "eth0_2") + "Disable Port Mirror success\n",
     .calls = {enable_call("eth1.951", "eth0_1"), disable_call("eth1", "eth0_2")}},
    {.name = "state_other_word_is_zero",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "on", "-A", "0"},
     .out = kUsage + disabling("eth1.951", "eth0_1") + "Disable Port Mirror success\n" +
            "Nothing to be done..\n",
     .calls = {disable_call("eth1.951", "eth0_1")}},
    // The names are read by position: a name glued to the letter leaves the
    // option word itself as the capture name, and parsing goes on from the
    // state word.
    {.name = "glued_capture_read_by_position",
     .args = {"eth", "-Meth1.951", "eth0_1", "1", "-X", "2"},
     .out = kUsage + enabling("-Meth1.951", "eth0_1") + "Port Mirror Configuration success\n" +
            "port=2\nStatus=1\n",
     .calls = {enable_call("-Meth1.951", "eth0_1"), "fapi_port_getstatus port=2 -> 0"}},
    {.name = "state_other_number", .args = {"eth", "-M", "eth1.951", "eth0_1", "2"}, .out = kUsage},
    {.name = "no_mirror_interface",
     .args = {"eth", "-M", "eth1.951"},
     .out = kUsage + "Please enter the Mirror Interface\n"},
    {.name = "no_state",
     .args = {"eth", "-M", "eth1.951", "eth0_1"},
     .out = kUsage + "Please enter the Mirror State\n"},
    {.name = "enable_fails",
     .args = {"eth", "-M", "eth0_1", "eth0_1", "1"},
     .out = kUsage + enabling("eth0_1", "eth0_1") + "Port Mirror Config Failed\n" + kInvalid,
     .status = 255,
     .calls = {enable_call("eth0_1", "eth0_1", -1)}},
    {.name = "disable_fails",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "0"},
     .out = kUsage + disabling("eth1.951", "eth0_1") + "Port Mirror Config Failed\n" + kInvalid,
     .status = 5,
     .calls = {disable_call("eth1.951", "eth0_1", 5)},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_DisablePortMirror=5"}}},
    // A failure whose low byte is zero still exits non-zero.
    {.name = "enable_fails_256",
     .args = {"eth", "-M", "eth1.951", "eth0_1", "1"},
     .out = kUsage + enabling("eth1.951", "eth0_1") + "Port Mirror Config Failed\n" + kInvalid,
     .status = 1,
     .calls = {enable_call("eth1.951", "eth0_1", 256)},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_EnablePortMirror=256"}}},

    // Long syntax: keys are not examined, only "ENABLE" in any case enables.
    {.name = "long_enable",
     .args = {"eth", "--port_mirror", "captureintf=eth1.951", "mirrorintf=eth0_1", "status=enable"},
     .out = kUsage + enabling("eth1.951", "eth0_1") + "Port Mirror Configuration success!!\n",
     .calls = {enable_call("eth1.951", "eth0_1")}},
    {.name = "long_any_keys",
     .args = {"eth", "--port_mirror", "a=eth1.951", "b=eth0_1", "c=eNaBlE"},
     .out = kUsage + enabling("eth1.951", "eth0_1") + "Port Mirror Configuration success!!\n",
     .calls = {enable_call("eth1.951", "eth0_1")}},
    {.name = "long_disable_on_other_words",
     .args = {"eth", "--port_mirror", "captureintf=eth1.951", "mirrorintf=eth0_1", "status=1"},
     .out = kUsage + disabling("eth1.951", "eth0_1") + "Disable Port Mirror success!!\n",
     .calls = {disable_call("eth1.951", "eth0_1")}},
    {.name = "long_fails",
     .args = {"eth", "--port_mirror", "captureintf=eth1.951", "mirrorintf=eth0_1",
              "status=DISABLE"},
     .out = kUsage + disabling("eth1.951", "eth0_1") + "Port Mirror Config Failed\n" + kInvalid,
     .status = 253,
     .calls = {disable_call("eth1.951", "eth0_1", -3)},
     .env = {{"QUORVEL_SIM_RESULT", "fapi_DisablePortMirror=-3"}}},
    {.name = "long_no_capture",
     .args = {"eth", "--port_mirror", "captureintf", "mirrorintf=eth0_1", "status=ENABLE"},
     .out = kUsage + "Please enter the LAN Interface\n"},
    // The name glued to the option leaves no parameter word at all.
    {.name = "long_no_words",
     .args = {"eth", "--port_mirror=eth1.951"},
     .out = kUsage + "Please enter the LAN Interface\n"},
    {.name = "long_no_mirror_value",
     .args = {"eth", "--port_mirror", "captureintf=eth1.951", "mirrorintf", "eth0_1"},
     .out = kUsage + "Please enter the Mirror Interface\n"},
    {.name = "long_no_state",
     .args = {"eth", "--port_mirror", "captureintf=eth1.951", "mirrorintf=eth0_1"},
     .out = kUsage + "Please enter the Mirror State\n"},

    {.name = "help_M",
     .args = {"eth", "-M"},
     .out = golden::screen_of('M'),
     .err = "quorvel: option requires an argument -- 'M'\n"});
