// The journal line of each kind of call: arguments decoded from the bytes
// the caller passed, texts quoted and escaped, unnamed bytes as extra=.
#include <cstring>
#include <functional>

#include "sim_fixture.h"

namespace simtest {
namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. The call builds its own arguments and runs inside the test
// body, after SetUp has pointed the simulator at a fresh directory.
struct JournalCase {
  const char *name;
  std::function<int32_t()> call;
  const char *line;
};

// Builds the record with all unused bytes zero. That matters because the journal shows a text
// field up to its last nonzero byte, so stray bytes would change the expected line.
PPAInterface Interface(const char *name, const char *aux, uint8_t hook) {
  PPAInterface intf;
  memset(&intf, 0, sizeof intf);
  // The length is capped at the field's size, so a name that fills the field is stored without a
  // terminating NUL.
  memcpy(intf.ifName, name, strnlen(name, sizeof intf.ifName));
  memcpy(intf.auxIfName, aux, strnlen(aux, sizeof intf.auxIfName));
  intf.hook = hook;
  return intf;
}

// Each row runs as a test with its own empty state, so the result at the end of a line is that of
// a first call. For example, detaching an interface gives -1 because nothing has been attached.
const JournalCase kCases[] = {
    {"no_arguments", [] { return fapi_sys_init(); }, "fapi_sys_init -> 0"},
    {"filled_record_not_shown",
     [] {
       SysCfg cfg;
       // The record is only output here, so its previous bytes must not show up in the line.
       memset(&cfg, 0x77, sizeof cfg);
       return fapi_sys_get(&cfg);
     },
     "fapi_sys_get -> 0"},
    {"sys_set",
     [] {
       // The initializers follow the field order: 3 is priWan, the two ones are qosEnabled and
       // wanlteEnabled, and -7 is wanphy.
       SysCfg cfg = {3, 0, 0, 1, 0, 1, -7};
       return fapi_sys_set(&cfg);
     },
     "fapi_sys_set priWan=3 secWan=0 secActive=0 qosEnabled=1 ipv6Enabled=0 wanlteEnabled=1 "
     "wanphy=-7 -> 0"},
    {"ppa_init",
     [] {
       // The 5 in the middle shows that reserved numbers are journaled by position, joined with
       // commas.
       PPAInitConfig cfg = {{10, -1, -1, -1, -1, -1}, 0, {0, 5, 0}};
       return fapi_sys_ppa_init(&cfg);
     },
     "fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,5,0 -> 0"},
    {"ppa_enable",
     [] {
       PPAEnableFlags flags = {1, 0, 0};
       return fapi_sys_ppa_enable(&flags);
     },
     "fapi_sys_ppa_enable enable_lan=1 enable_wan=0 reserved=0 -> 0"},
    {"if_attach",
     [] {
       PPAInterface intf = Interface("eth0_1", "", 0);
       return fapi_sys_if_attach(&intf);
     },
     "fapi_sys_if_attach ifName=\"eth0_1\" auxIfName=\"\" hook=0 -> 0"},
    {"char_field_up_to_last_nonzero_byte",
     [] {
       // The second text takes 4 bytes of a 16-byte field. With 0xff in byte 15, the 11 NULs in
       // bytes 4 to 14 are written out as \0 before \xff.
       PPAInterface intf = Interface("eth1", "q\"b\\", 1);
       intf.ifName[6] = 'x';                          // after the terminating NUL
       intf.auxIfName[15] = static_cast<char>(0xff);  // last byte of the field
       return fapi_sys_if_detach(&intf);
     },
     "fapi_sys_if_detach ifName=\"eth1\\0\\0x\" auxIfName=\"q\\\"b\\\\\\0\\0\\0\\0\\0\\0\\0\\0\\0"
     "\\0\\0\\xff\" hook=1 -> -1"},
    {"led_timer_with_extra",
     [] {
       LEDAttribute attr;
       memset(&attr, 0, sizeof attr);
       attr.timer.brightness = 100;
       attr.timer.delayOn = 500;
       attr.timer.delayOff = 250;
       // Bytes 2 and 135 belong to no named timer field, so they are listed as decimal offset and
       // two hex digits: 2:12 and 135:ab.
       attr.bytes[2] = 0x12;
       attr.bytes[135] = 0xab;
       return FAPI_LEDSetAttribute(5, LED_TRIGGER_TIMER, &attr);
     },
     "FAPI_LEDSetAttribute led=5 trigger=1 brightness=100 delayOn=500 delayOff=250 "
     "extra=2:12,135:ab -> 0"},
    {"led_netdev",
     [] {
       LEDAttribute attr;
       memset(&attr, 0, sizeof attr);
       attr.netdev.mode = 1;
       attr.netdev.brightness = 100;
       attr.netdev.interval = 250;
       // The rest of deviceName is zero from the memset, so the text ends at the name and no
       // extra= follows.
       strcpy(attr.netdev.deviceName, "eth0_1");
       return FAPI_LEDSetAttribute(5, LED_TRIGGER_NETDEV, &attr);
     },
     "FAPI_LEDSetAttribute led=5 trigger=2 mode=1 brightness=100 interval=250 "
     "deviceName=\"eth0_1\" -> 0"},
    {"led_level_with_extra",
     [] {
       LEDAttribute attr;
       memset(&attr, 0, sizeof attr);
       // For this trigger only brightness is named, and byte 4 lies outside it, giving extra=4:01.
       attr.bytes[4] = 0x01;
       return FAPI_LEDSetAttribute(0, LED_TRIGGER_NONE, &attr);
     },
     "FAPI_LEDSetAttribute led=0 trigger=0 brightness=0 extra=4:01 -> 0"},
    {"led_unknown_trigger",
     [] {
       LEDAttribute attr;
       // With an unknown trigger there is no layout to decode by: none of the 0x33 bytes is
       // journaled, not even as extra=.
       memset(&attr, 0x33, sizeof attr);
       return FAPI_LEDSetAttribute(5, 9, &attr);
     },
     "FAPI_LEDSetAttribute led=5 trigger=9 -> -1"},
    {"processorstat_counters_are_unnamed",
     [] {
       ProcessorStat st;
       // Needed because nonzero bytes outside the two named fields are listed as extra=; leftover
       // stack content would make the line unpredictable.
       memset(&st, 0, sizeof st);
       st.processorNumber = 1;
       st.eventMask = 63;
       reinterpret_cast<unsigned char *>(&st)[3] = 0x5a;
       return fapi_processorstat_get(&st);
     },
     "fapi_processorstat_get processorNumber=1 eventMask=63 extra=3:5a -> -1"},
    {"interface_state", [] { return FAPI_InterfaceSetState(5, 1, 0); },
     "FAPI_InterfaceSetState type=5 state=1 arg=0 -> 0"},
    {"port_query",
     [] {
       PortInfo info = {};
       return fapi_port_getstatus(2, &info);
     },
     "fapi_port_getstatus port=2 -> 0"},
    {"rmon",
     [] {
       // Left uninitialized on purpose to no effect on the line: only the port is journaled. Port
       // 16 is one past the last valid port, hence the -1.
       RmonCounters c;
       return fapi_rmon_get(16, &c);
     },
     "fapi_rmon_get port=16 -> -1"},
    {"set_link_state", [] { return fapi_port_setLinkState(2, "Enabled"); },
     "fapi_port_setLinkState port=2 state=\"Enabled\" -> 0"},
    {"set_status", [] { return fapi_port_setstatus(2, 1); },
     "fapi_port_setstatus port=2 status=1 -> 0"},
    {"set_bitrate", [] { return fapi_port_setbitrate(-4, 100); },
     "fapi_port_setbitrate port=-4 rate=100 -> -1"},
    {"text_escapes", [] { return fapi_port_setDuplexMode(2, "Ha\"l\\f\n\x7f"); },
     "fapi_port_setDuplexMode port=2 mode=\"Ha\\\"l\\\\f\\x0a\\x7f\" -> -1"},
    {"null_text", [] { return fapi_port_setDuplexMode(2, nullptr); },
     "fapi_port_setDuplexMode port=2 mode=NULL -> -1"},
    {"portid", [] { return fapi_get_portid("eth0_1"); }, "fapi_get_portid ifName=\"eth0_1\" -> 1"},
    {"mirror", [] { return fapi_EnablePortMirror("eth1.951", "eth0_1"); },
     "fapi_EnablePortMirror capture=\"eth1.951\" mirror=\"eth0_1\" -> 0"},
};

// Combines the per-test directory and environment of SimTest with one table row as parameter.
class JournalTest : public SimTest, public testing::WithParamInterface<JournalCase> {};

TEST_P(JournalTest, OneExactLinePerCall) {
  const JournalCase &c = GetParam();
  int32_t result = c.call();
  std::vector<std::string> lines = TakeJournal();
  // Stops the test here when the count is wrong, since the checks below index the first line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], c.line);
  // The line's result is what the caller got.
  EXPECT_EQ(lines[0].substr(lines[0].rfind(" -> ") + 4), std::to_string(result));
}

// The generator labels each test with its row's name instead of a number, so a failure points to
// the row.
INSTANTIATE_TEST_SUITE_P(Sim, JournalTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<JournalCase> &i) { return i.param.name; });

TEST_F(SimTest, NoJournalWithoutTheVariable) {
  // SetUp has set this variable, so it must be removed here; the call itself still succeeds.
  unsetenv("QUORVEL_SIM_JOURNAL");
  EXPECT_EQ(fapi_sys_init(), 0);
  EXPECT_FALSE(std::filesystem::exists(journal_));
}

TEST_F(SimTest, JournalAppendsInCallOrder) {
  // The final newline is needed: the journal appends at the end of the file, and the first new
  // entry would otherwise join this line.
  WriteFile(journal_, "earlier line\n");
  fapi_sys_init();
  fapi_sys_uninit();
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"earlier line", "fapi_sys_init -> 0",
                                                     "fapi_sys_uninit -> 0"}));
}

}  // namespace
}  // namespace simtest
