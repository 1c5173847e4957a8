// QUORVEL_SIM_RESULT and QUORVEL_SIM_VALUE, read afresh on every call.
#include <cstring>

#include "sim_fixture.h"

namespace simtest {
namespace {

// The calls run in a forked child because the position in a forced sequence is counted per
// process. Calls made earlier in this test program would otherwise shift which value comes first.
TEST_F(SimTest, ForcedResultsFollowTheSequence) {
  // Colons separate the values of successive calls, and the last one repeats. Five calls of
  // fapi_sys_init under -1:0:5 return -1, 0, 5, 5, 5.
  setenv("QUORVEL_SIM_RESULT", "fapi_sys_init=-1:0:5,fapi_port_setstatus=3", 1);
  std::vector<int32_t> got = InChild([] {
    std::vector<int32_t> r;
    for (int i = 0; i < 5; ++i) r.push_back(fapi_sys_init());
    r.push_back(fapi_port_setstatus(1, 0));
    r.push_back(fapi_sys_ppa_init(nullptr));  // not named: not forced
    return r;
  });
  EXPECT_EQ(got, (std::vector<int32_t>{-1, 0, 5, 5, 5, 3, -1}));
  // The child wrote these lines to the journal file, so the parent can read them: five for
  // fapi_sys_init and one for each of the other two calls.
  std::vector<std::string> lines = TakeJournal();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "fapi_sys_init -> -1");
  EXPECT_EQ(lines[2], "fapi_sys_init -> 5");
  EXPECT_EQ(lines[5], "fapi_port_setstatus port=1 status=0 -> 3");
  // The forced success did its work; the forced failures changed nothing.
  EXPECT_EQ(StateLine("modules "), "modules sys=1 ppa=0 cpu=0");
  // The call asked for status 0, but the forced 3 counts as a failure, so portStatus keeps its 1.
  EXPECT_EQ(StateLine("port 1 "),
            "port 1 linkState=0 bitRate=1000 duplexMode=0 portStatus=1 rmonReads=0");
}

TEST_F(SimTest, ForcedFailureTouchesNothing) {
  setenv("QUORVEL_SIM_RESULT", "fapi_port_getbitrate=-7,fapi_port_setbitrate=1", 1);
  PortInfo info;
  // The 0x55 pattern makes a write into the record visible: bitRate must still read 0x55555555
  // after the forced failure.
  memset(&info, 0x55, sizeof info);
  EXPECT_EQ(fapi_port_getbitrate(2, &info), -7);
  EXPECT_EQ(info.bitRate, 0x55555555);
  EXPECT_EQ(fapi_port_setbitrate(2, 100), 1);
  // This check must come before the WriteFile below, which creates the file itself.
  EXPECT_FALSE(std::filesystem::exists(state_));
  // Not even a corrupt state file is looked at.
  WriteFile(state_, "junk\n");
  // With junk in the state file, an unforced call would return -1 and print a line. The forced 1
  // and the empty stderr show that the file was not parsed.
  CaptureStderr err;
  EXPECT_EQ(fapi_port_setbitrate(2, 100), 1);
  EXPECT_EQ(err.Release(), "");
}

TEST_F(SimTest, ForcedSuccessDoesTheWorkAndReturnsTheValue) {
  PPAInterface intf;
  memset(&intf, 0, sizeof intf);
  strcpy(intf.ifName, "eth0_3");
  // A single value applies to each later call, so both detach calls below return 0.
  setenv("QUORVEL_SIM_RESULT", "fapi_sys_if_detach=0,fapi_get_portid=7", 1);
  EXPECT_EQ(fapi_sys_if_detach(&intf), 0);  // not attached, yet success
  EXPECT_EQ(fapi_get_portid("nope"), 7);
  // Attach is not named in the variable and runs unforced. It gives the second detach something
  // real to remove.
  EXPECT_EQ(fapi_sys_if_attach(&intf), 0);
  EXPECT_NE(StateLine("if "), "");
  EXPECT_EQ(fapi_sys_if_detach(&intf), 0);
  EXPECT_EQ(StateLine("if "), "");  // the work was done
  // For the port id only a value above 0 is a success.
  setenv("QUORVEL_SIM_RESULT", "fapi_get_portid=0,fapi_port_setbitrate=0", 1);
  // Unforced, this name yields 1, as the last check of the test shows.
  EXPECT_EQ(fapi_get_portid("eth0_1"), 0);
  EXPECT_EQ(fapi_port_setbitrate(2, 10), 0);
  // The space after 10 matters: without it the search would also match the default bitRate=1000.
  EXPECT_NE(StateLine("port 2 ").find("bitRate=10 "), std::string::npos);
  unsetenv("QUORVEL_SIM_RESULT");
  EXPECT_EQ(fapi_get_portid("eth0_1"), 1);
}

TEST_F(SimTest, ValueOverrides) {
  // Values may be decimal or hexadecimal, so bitRate=0x64 is read back as 100. Several limits are
  // used on purpose: 0xffffffff is the largest value packets64Bytes takes, while 5000000000 and
  // 0x100000000 need more than 32 bits.
  setenv("QUORVEL_SIM_VALUE",
         "linkState=1,bitRate=0x64,portid=9,sys.qosEnabled=1,sys.wanphy=-2,"
         "rmon.rxBytes=5000000000,rmon.reserved=0xab,rmon.packets64Bytes=0xffffffff,"
         "cpu.cpuCycles=42,cpu.icacheMissStallCycles=0x100000000",
         1);
  PortInfo info;
  memset(&info, 0, sizeof info);
  ASSERT_EQ(fapi_port_getLinkState(15, &info), 0);
  ASSERT_EQ(fapi_port_getbitrate(15, &info), 0);
  ASSERT_EQ(fapi_port_getstatus(15, &info), 0);
  EXPECT_EQ(info.linkState, 1);
  EXPECT_EQ(info.bitRate, 100);
  EXPECT_EQ(info.portStatus, 1);  // stored value
  // An override replaces a value but does not make a bad port valid: 15 is accepted, 16 still
  // fails.
  EXPECT_EQ(fapi_port_getLinkState(16, &info), -1);
  EXPECT_EQ(fapi_get_portid("anything"), 9);

  SysCfg cfg;
  ASSERT_EQ(fapi_sys_get(&cfg), 0);
  EXPECT_EQ(cfg.qosEnabled, 1);
  EXPECT_EQ(cfg.wanphy, -2);
  EXPECT_EQ(cfg.priWan, 0);

  RmonCounters c;
  ASSERT_EQ(fapi_rmon_get(1, &c), 0);
  EXPECT_EQ(c.rxBytes, 5000000000u);
  EXPECT_EQ(c.packets64Bytes, 0xffffffffu);
  EXPECT_EQ(c.rxPackets, 1001u);
  // The one byte given for rmon.reserved fills every byte of the three reserved fields, whatever
  // their width.
  EXPECT_EQ(c.reserved0, 0xabababab);
  EXPECT_EQ(c.reserved1, 0xababababababababu);
  EXPECT_EQ(c.reserved2, 0xabababab);

  ASSERT_EQ(fapi_processorstat_init(), 0);
  ProcessorStat st;
  memset(&st, 0, sizeof st);
  // With this mask dtlbMissCycles stays 0 below, while the two overridden counters are reported
  // all the same.
  st.eventMask = 1;
  ASSERT_EQ(fapi_processorstat_get(&st), 0);
  EXPECT_EQ(st.cpuCycles, 42u);  // whatever the mask
  EXPECT_EQ(st.icacheMissStallCycles, 0x100000000u);
  EXPECT_EQ(st.instructions, 1234567891u + 0);
  EXPECT_EQ(st.dtlbMissCycles, 0u);

  // Read on every call.
  unsetenv("QUORVEL_SIM_VALUE");
  ASSERT_EQ(fapi_port_getLinkState(15, &info), 0);
  // The override was not saved into the state: once the variable is gone, the stored 0 returns.
  EXPECT_EQ(info.linkState, 0);
}

struct BadVariable {
  // The variable to set, its content, and the complete stderr text expected, including the final
  // newline.
  const char *name, *value, *message;
};

TEST_F(SimTest, BadVariablesFailTheCallWithOneLine) {
  // The range cases sit just outside a limit where they can: -0x80000001 is one below the smallest
  // int32_t, 0x100 one above a byte, and 4294967296 one above 32 bits. 4294967295 is refused as a
  // result, not wrapped to -1.
  const BadVariable kCases[] = {
      {"QUORVEL_SIM_RESULT", "fapi_sys_int=0",
       "quorvel-sim: QUORVEL_SIM_RESULT: unknown operation \"fapi_sys_int\"\n"},
      {"QUORVEL_SIM_RESULT", "fapi_sys_uninit=x",
       "quorvel-sim: QUORVEL_SIM_RESULT: bad entry \"fapi_sys_uninit=x\"\n"},
      {"QUORVEL_SIM_RESULT", "fapi_sys_uninit=0:4294967295",
       "quorvel-sim: QUORVEL_SIM_RESULT: bad entry \"fapi_sys_uninit=0:4294967295\"\n"},
      {"QUORVEL_SIM_RESULT", "fapi_sys_init",
       "quorvel-sim: QUORVEL_SIM_RESULT: bad entry \"fapi_sys_init\"\n"},
      {"QUORVEL_SIM_VALUE", "linkstate=1",
       "quorvel-sim: QUORVEL_SIM_VALUE: unknown key \"linkstate\"\n"},
      {"QUORVEL_SIM_VALUE", "bitRate=1e3",
       "quorvel-sim: QUORVEL_SIM_VALUE: bad entry \"bitRate=1e3\"\n"},
      // Numbers outside the range of their field.
      {"QUORVEL_SIM_RESULT", "fapi_sys_init=0:-0x80000001",
       "quorvel-sim: QUORVEL_SIM_RESULT: bad entry \"fapi_sys_init=0:-0x80000001\"\n"},
      {"QUORVEL_SIM_RESULT", "fapi_sys_init=-9223372036854775808",
       "quorvel-sim: QUORVEL_SIM_RESULT: bad entry \"fapi_sys_init=-9223372036854775808\"\n"},
      {"QUORVEL_SIM_VALUE", "rmon.reserved=0x100",
       "quorvel-sim: QUORVEL_SIM_VALUE: bad entry \"rmon.reserved=0x100\"\n"},
      {"QUORVEL_SIM_VALUE", "rmon.packets64Bytes=4294967296",
       "quorvel-sim: QUORVEL_SIM_VALUE: bad entry \"rmon.packets64Bytes=4294967296\"\n"},
      {"QUORVEL_SIM_VALUE", "portid=-2147483649",
       "quorvel-sim: QUORVEL_SIM_VALUE: bad entry \"portid=-2147483649\"\n"},
  };
  for (const BadVariable &b : kCases) {
    setenv(b.name, b.value, 1);
    CaptureStderr err;
    // The same call serves all cases, even those whose entry concerns another operation, because a
    // bad entry fails whichever call is made.
    EXPECT_EQ(fapi_sys_init(), -1) << b.value;
    EXPECT_EQ(err.Release(), b.message);
    // Cleared before the next case, which may set the other variable; a leftover bad entry would
    // add its own error.
    unsetenv(b.name);
  }
  EXPECT_FALSE(std::filesystem::exists(state_));
  // A call refused for a bad variable is still journaled, once per case, though no state file was
  // created.
  EXPECT_EQ(TakeJournal(), std::vector<std::string>(std::size(kCases), "fapi_sys_init -> -1"));
}

}  // namespace
}  // namespace simtest
