// What the simulated gateway does: a fresh gateway, what each operation
// takes and refuses, and what it keeps in the state file.
#include <cstring>

#include "sim_fixture.h"

namespace simtest {
namespace {

using GetFn = int32_t (*)(int32_t, PortInfo *);

// Runs one query and returns one field of its result, or -999 when the call fails, a value no
// successful query here is expected to give. The 0x55 fill makes a field the call left alone read
// as 0x55555555 instead of a chance 0.
int32_t PortField(GetFn get, int32_t port, int32_t PortInfo::*field) {
  PortInfo info;
  memset(&info, 0x55, sizeof info);
  if (get(port, &info) != 0) return -999;
  return info.*field;
}

// Builds an interface record with auxIfName empty. The copy is bounded by the field, so a name
// that fills it is stored without a terminating NUL, which AttachAndDetach uses to test that case.
PPAInterface Interface(const char *name, uint8_t hook) {
  PPAInterface intf;
  memset(&intf, 0, sizeof intf);
  memcpy(intf.ifName, name, strnlen(name, sizeof intf.ifName));
  intf.hook = hook;
  return intf;
}

// Ports 1 and 15 are the two ends of the accepted range. The 0x55 fill before fapi_sys_get shows
// that the zeros are written by the call.
TEST_F(SimTest, FreshGateway) {
  for (int32_t port : {1, 15}) {
    EXPECT_EQ(PortField(fapi_port_getLinkState, port, &PortInfo::linkState), 0);
    EXPECT_EQ(PortField(fapi_port_getstatus, port, &PortInfo::portStatus), 1);
    EXPECT_EQ(PortField(fapi_port_getbitrate, port, &PortInfo::bitRate), 1000);
    EXPECT_EQ(PortField(fapi_port_getDuplexMode, port, &PortInfo::duplexMode), 0);
  }
  SysCfg cfg;
  memset(&cfg, 0x55, sizeof cfg);
  ASSERT_EQ(fapi_sys_get(&cfg), 0);
  EXPECT_EQ(cfg.priWan, 0);
  EXPECT_EQ(cfg.wanlteEnabled, 0);
  EXPECT_EQ(cfg.wanphy, 0);
  ProcessorStat st = {};
  EXPECT_EQ(fapi_processorstat_get(&st), -1);  // statistics not loaded
  // Queries change nothing, so no state file is written.
  EXPECT_FALSE(std::filesystem::exists(state_));
}

// A caller may read just the field it asked for: the other three still hold the fill pattern after
// the call.
TEST_F(SimTest, EachQueryFillsOnlyItsField) {
  PortInfo info;
  memset(&info, 0x55, sizeof info);
  ASSERT_EQ(fapi_port_getbitrate(3, &info), 0);
  EXPECT_EQ(info.bitRate, 1000);
  EXPECT_EQ(info.linkState, 0x55555555);
  EXPECT_EQ(info.duplexMode, 0x55555555);
  EXPECT_EQ(info.portStatus, 0x55555555);
}

// Words are matched with their case, so "Disabled" and "Half" are accepted while "enabled" and
// "full" are refused.
TEST_F(SimTest, PortSettingsPersistAndBadValuesFail) {
  EXPECT_EQ(fapi_port_setLinkState(2, "Disabled"), 0);
  EXPECT_EQ(fapi_port_setstatus(2, 0), 0);
  EXPECT_EQ(fapi_port_setbitrate(2, 100), 0);
  EXPECT_EQ(fapi_port_setDuplexMode(2, "Half"), 0);
  // Refused: nothing changes.
  EXPECT_EQ(fapi_port_setLinkState(2, "enabled"), -1);
  EXPECT_EQ(fapi_port_setstatus(2, 2), -1);
  EXPECT_EQ(fapi_port_setbitrate(2, 1001), -1);
  EXPECT_EQ(fapi_port_setDuplexMode(2, "full"), -1);
  // The nearest values outside 1 to 15, and a negative one; setting and reading both fail.
  for (int32_t port : {0, 16, -1}) {
    EXPECT_EQ(fapi_port_setbitrate(port, 10), -1) << port;
    EXPECT_EQ(PortField(fapi_port_getbitrate, port, &PortInfo::bitRate), -999) << port;
  }
  // Read back in another process.
  std::vector<int32_t> got = InChild([] {
    return std::vector<int32_t>{
        PortField(fapi_port_getLinkState, 2, &PortInfo::linkState),
        PortField(fapi_port_getstatus, 2, &PortInfo::portStatus),
        PortField(fapi_port_getbitrate, 2, &PortInfo::bitRate),
        PortField(fapi_port_getDuplexMode, 2, &PortInfo::duplexMode),
        PortField(fapi_port_getbitrate, 3, &PortInfo::bitRate),
    };
  });
  // "Disabled" is stored as linkState 1 and "Half" as duplexMode 1. The last value is port 3,
  // still at its default of 1000, so the settings touched port 2 alone.
  EXPECT_EQ(got, (std::vector<int32_t>{1, 0, 100, 1, 1000}));
  EXPECT_EQ(StateLine("port 2 "),
            "port 2 linkState=1 bitRate=100 duplexMode=1 portStatus=0 rmonReads=0");
  // rfind with position 0 can match only at the start, so this checks that the file begins with
  // its header line.
  EXPECT_EQ(ReadFile(state_).rfind("quorvel-sim state 1\n", 0), 0u);
}

TEST_F(SimTest, PortIds) {
  // Names are matched whole: eth0_5 does not become port 5, and the suffix in eth1.951 is not
  // dropped to give eth1.
  const std::pair<const char *, int32_t> kNames[] = {{"eth0_1", 1},  {"eth0_4", 4},    {"eth1", 5},
                                                     {"eth0_5", -1}, {"eth1.951", -1}, {"", -1}};
  for (const auto &[name, port] : kNames) EXPECT_EQ(fapi_get_portid(name), port) << name;
}

// The whole struct is compared, so each field has to come back exactly as given, the negative last
// one included.
TEST_F(SimTest, SystemConfigurationRoundTrip) {
  SysCfg in = {3, 5, 1, 0, 1, 0, -2}, out;
  ASSERT_EQ(fapi_sys_set(&in), 0);
  memset(&out, 0, sizeof out);
  ASSERT_EQ(fapi_sys_get(&out), 0);
  EXPECT_EQ(memcmp(&in, &out, sizeof in), 0);
}

// Starting or stopping a service twice succeeds both times, and a null PPA configuration is
// refused.
TEST_F(SimTest, ServiceFlags) {
  EXPECT_EQ(fapi_sys_init(), 0);
  EXPECT_EQ(fapi_sys_init(), 0);  // whatever the flag was
  EXPECT_EQ(fapi_sys_ppa_init(nullptr), -1);
  PPAInitConfig cfg = {{10, -1, -1, -1, -1, -1}, 0, {0, 0, 0}};
  EXPECT_EQ(fapi_sys_ppa_init(&cfg), 0);
  EXPECT_EQ(fapi_processorstat_init(), 0);
  EXPECT_EQ(StateLine("modules "), "modules sys=1 ppa=1 cpu=1");
  EXPECT_EQ(fapi_sys_uninit(), 0);
  EXPECT_EQ(fapi_sys_ppa_uninit(), 0);
  EXPECT_EQ(fapi_sys_ppa_uninit(), 0);
  EXPECT_EQ(fapi_processorstat_uninit(), 0);
  EXPECT_EQ(StateLine("modules "), "modules sys=0 ppa=0 cpu=0");
  // The flags are stored as given, not reduced to 0 or 1, and are accepted even though the PPA
  // service was stopped above.
  PPAEnableFlags flags = {7, -3, 0};
  EXPECT_EQ(fapi_sys_ppa_enable(&flags), 0);
  EXPECT_EQ(StateLine("accel "), "accel enable_lan=7 enable_wan=-3");
}

// Attached interfaces are keyed by name alone. An empty name, a hook other than LAN or WAN, and a
// name without a NUL are refused.
TEST_F(SimTest, AttachAndDetach) {
  PPAInterface lan = Interface("eth0_1", PPA_HOOK_LAN);
  PPAInterface empty = Interface("", PPA_HOOK_LAN);
  PPAInterface bad_hook = Interface("eth0_2", 2);
  PPAInterface unterminated = Interface("0123456789abcdef", PPA_HOOK_LAN);
  EXPECT_EQ(fapi_sys_if_attach(&empty), -1);
  EXPECT_EQ(fapi_sys_if_attach(&bad_hook), -1);
  EXPECT_EQ(fapi_sys_if_attach(&unterminated), -1);
  EXPECT_EQ(fapi_sys_if_detach(&lan), -1);  // not attached
  EXPECT_EQ(fapi_sys_if_attach(&lan), 0);
  PPAInterface wan = Interface("eth0_1", PPA_HOOK_WAN);
  // A quote and a control byte, to check that names are escaped in the state file.
  strcpy(wan.auxIfName, "a\"\x01");
  EXPECT_EQ(fapi_sys_if_attach(&wan), 0);  // updates the attached name
  EXPECT_EQ(StateLine("if "), "if ifName=\"eth0_1\" auxIfName=\"a\\\"\\x01\" hook=1");
  // One detach leaves no line behind, so the second attach replaced the record and did not add
  // another.
  EXPECT_EQ(fapi_sys_if_detach(&lan), 0);  // the hook does not matter
  EXPECT_EQ(fapi_sys_if_detach(&lan), -1);
  EXPECT_EQ(StateLine("if "), "");
}

// A mirror is an ordered pair of two different, non-empty names. Disabling a pair that is not
// recorded, even the same names swapped, succeeds and changes nothing. Enabling twice keeps one
// record, since a single disable clears it.
TEST_F(SimTest, Mirroring) {
  EXPECT_EQ(fapi_EnablePortMirror("eth0_1", "eth0_1"), -1);
  EXPECT_EQ(fapi_EnablePortMirror("", "eth0_1"), -1);
  EXPECT_EQ(fapi_EnablePortMirror("eth1.951", ""), -1);
  EXPECT_EQ(fapi_DisablePortMirror("eth1.951", "eth0_1"), 0);  // never recorded
  EXPECT_EQ(fapi_EnablePortMirror("eth1.951", "eth0_1"), 0);
  EXPECT_EQ(fapi_EnablePortMirror("eth1.951", "eth0_1"), 0);
  EXPECT_EQ(StateLine("mirror "), "mirror capture=\"eth1.951\" mirror=\"eth0_1\"");
  EXPECT_EQ(fapi_DisablePortMirror("eth0_1", "eth1.951"), 0);  // another pair
  EXPECT_NE(StateLine("mirror "), "");
  EXPECT_EQ(fapi_DisablePortMirror("eth1.951", "eth0_1"), 0);
  EXPECT_EQ(StateLine("mirror "), "");
}

// LED 32 is the highest number accepted, and the refused calls leave no line. Each trigger writes
// the fields of its own layout, and setting another trigger on the same LED replaces its line.
TEST_F(SimTest, LedSettings) {
  LEDAttribute attr;
  memset(&attr, 0, sizeof attr);
  attr.timer.brightness = 100;
  attr.timer.delayOn = 500;
  attr.bytes[20] = 0xee;  // unnamed in the TIMER layout: not kept
  EXPECT_EQ(FAPI_LEDSetAttribute(33, LED_TRIGGER_TIMER, &attr), -1);
  EXPECT_EQ(FAPI_LEDSetAttribute(-1, LED_TRIGGER_TIMER, &attr), -1);
  EXPECT_EQ(FAPI_LEDSetAttribute(5, 6, &attr), -1);
  EXPECT_EQ(FAPI_LEDSetAttribute(5, LED_TRIGGER_TIMER, nullptr), -1);
  EXPECT_EQ(StateLine("led "), "");
  EXPECT_EQ(FAPI_LEDSetAttribute(32, LED_TRIGGER_TIMER, &attr), 0);
  EXPECT_EQ(StateLine("led "), "led 32 trigger=1 brightness=100 delayOn=500 delayOff=0");
  memset(&attr, 0, sizeof attr);
  attr.netdev.mode = 7;
  attr.netdev.brightness = 1;
  attr.netdev.interval = 250;
  // Fills all 128 bytes, so the name has to be read up to the size of the field and not up to a
  // NUL.
  memset(attr.netdev.deviceName, 'n', sizeof attr.netdev.deviceName);  // no NUL at all
  EXPECT_EQ(FAPI_LEDSetAttribute(32, LED_TRIGGER_NETDEV, &attr), 0);
  EXPECT_EQ(StateLine("led "), "led 32 trigger=2 mode=7 brightness=1 interval=250 deviceName=\"" +
                                   std::string(128, 'n') + "\"");
  // The state file still reads back.
  PortInfo info;
  EXPECT_EQ(fapi_port_getstatus(1, &info), 0);
}

// eventMask selects the counters to fill; those not selected read 0. With mask 33 and processor 2,
// instructions is 1234567893 and cpuCycles is 7407407348, which does not fit in 32 bits.
TEST_F(SimTest, ProcessorStatistics) {
  ASSERT_EQ(fapi_processorstat_init(), 0);
  ProcessorStat st;
  memset(&st, 0, sizeof st);
  st.processorNumber = 2;
  st.eventMask = 1 | 32;
  ASSERT_EQ(fapi_processorstat_get(&st), 0);
  EXPECT_EQ(st.instructions, 1234567891u + 2);
  EXPECT_EQ(st.icacheMissStallCycles, 0u);
  EXPECT_EQ(st.dtlbMissCycles, 0u);
  EXPECT_EQ(st.cpuCycles, uint64_t{6} * 1234567891u + 2);  // above 32 bits
  EXPECT_EQ(st.processorNumber, 2);
  EXPECT_EQ(st.eventMask, 33u);
  ProcessorStat again = st;
  // Clears the counters but stops before processorNumber and eventMask, which the next call needs
  // as its request.
  memset(&again, 0, 48);
  ASSERT_EQ(fapi_processorstat_get(&again), 0);
  EXPECT_EQ(memcmp(&again, &st, sizeof st), 0);  // deterministic
}

// Interface 21 and state 5 are the highest values accepted; 22 and 6 are the first refused.
TEST_F(SimTest, InterfaceStates) {
  EXPECT_EQ(FAPI_InterfaceSetState(22, 0, 0), -1);
  EXPECT_EQ(FAPI_InterfaceSetState(-1, 0, 0), -1);
  EXPECT_EQ(FAPI_InterfaceSetState(0, 6, 0), -1);
  EXPECT_EQ(FAPI_InterfaceSetState(21, 5, 0), 0);
  EXPECT_EQ(StateLine("ifstate "), "ifstate 21 state=5");
}

// Reading advances the counters: rxPackets is 1000 per read plus the port number, so port 2 gives
// 1002 and then 2002, while the first read of port 3 gives 1003. The 0x55 fill proves that the
// reserved fields are set to 0.
TEST_F(SimTest, TrafficCountersGrowWithEveryRead) {
  RmonCounters c;
  memset(&c, 0x55, sizeof c);
  ASSERT_EQ(fapi_rmon_get(2, &c), 0);
  EXPECT_EQ(c.dropEvents, 7u);
  EXPECT_EQ(c.rxPackets, 1002u);
  // 8590936592, a value above 32 bits, so a truncated counter would fail here.
  EXPECT_EQ(c.rxBytes, (uint64_t{2} << 32) + 1002000);
  EXPECT_EQ(c.packets1024to1518Bytes, 602u);
  EXPECT_EQ(c.reserved0, 0u);
  EXPECT_EQ(c.reserved1, 0u);
  EXPECT_EQ(c.reserved2, 0u);
  ASSERT_EQ(fapi_rmon_get(2, &c), 0);
  EXPECT_EQ(c.dropEvents, 14u);
  EXPECT_EQ(c.rxPackets, 2002u);
  ASSERT_EQ(fapi_rmon_get(3, &c), 0);  // each port counts its own reads
  EXPECT_EQ(c.rxPackets, 1003u);
  // The number of reads is kept in the state file, so unlike the port queries in FreshGateway this
  // one does write it.
  EXPECT_EQ(StateLine("port 2 "),
            "port 2 linkState=0 bitRate=1000 duplexMode=0 portStatus=1 rmonReads=2");
}

}  // namespace
}  // namespace simtest
