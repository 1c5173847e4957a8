// The tool over the backend's port and counter operations, in a network
// namespace of the test's own: a veth pair (port 1 is vp0, its peer vp1 is
// port 3) and a tap device (port 2), with ip(8) and ethtool(8) as oracles.
#include "netns.h"

namespace {

using linuxtest::ConfigFile;
using linuxtest::quorvel;
using linuxtest::Result;
using linuxtest::run;

const char kConfig[] =
    "port 1 vp0\n"
    "port 2 vt0\n"
    "port 3 vp1\n"
    "port 5 gone0  # no such interface\n";

// The exit status of a failure with `result`, a negative errno.
int Failed(int result) { return result & 0xff; }

std::string Sh(const std::string &cmd) { return run({"sh", "-c", cmd}, {}).out; }

// qemu-user translates neither generic netlink nor the SIOCETHTOOL ioctl.
#define SKIP_WITHOUT_ETHTOOL()                                                     \
  if (linuxtest::emulated())                                                       \
  GTEST_SKIP() << "skipped: qemu-user carries neither the ethtool netlink family " \
                  "nor SIOCETHTOOL"

class PortTest : public testing::Test {
 protected:
  void SetUp() override {
    LINUXTEST_NETNS();
    LINUXTEST_TOOL();
    ASSERT_EQ(run({"ip", "link", "add", "vp0", "type", "veth", "peer", "name", "vp1"}, {}).status,
              0);
    ASSERT_EQ(run({"ip", "tuntap", "add", "dev", "vt0", "mode", "tap"}, {}).status, 0);
  }
  Result Q(const std::vector<std::string> &words) { return quorvel(config_, words); }
  // A line of `ip -j link` for the interface: its flags.
  std::string Flags(const char *ifname) {
    return Sh(std::string("ip -j link show ") + ifname + " | jq -c '.[0].flags'");
  }
  std::string Ethtool(const char *ifname, const char *field) {
    return Sh(std::string("ethtool ") + ifname + " | sed -n 's/^\\t" + field + ": //p'");
  }
  ConfigFile config_{kConfig};
};

TEST_F(PortTest, LinkStateFollowsTheCarrier) {
  ASSERT_EQ(Q({"eth", "-L", "1", "1"}).status, 0);
  const char kDown[] = "portid = 1\nstatus = 0\n Port number 1 link status is down\n";
  const char kUp[] = "portid = 1\nstatus = 1\n Port number 1 link status is up\n";
  EXPECT_EQ(Q({"eth", "-E", "1"}).out, kDown);  // the peer is down: no carrier
  ASSERT_EQ(run({"ip", "link", "set", "vp1", "up"}, {}).status, 0);
  EXPECT_EQ(Q({"eth", "-E", "1"}).out, kUp);
  ASSERT_EQ(run({"ip", "link", "set", "vp1", "down"}, {}).status, 0);  // carrier lost
  EXPECT_EQ(Q({"eth", "-E", "1"}).out, kDown);
  ASSERT_EQ(run({"ip", "link", "set", "vp1", "up"}, {}).status, 0);
  ASSERT_EQ(run({"ip", "link", "set", "vp0", "down"}, {}).status, 0);
  EXPECT_EQ(Q({"eth", "-E", "1"}).out, kDown);
}

TEST_F(PortTest, AdministrativeStateIsSetAndSeenByTheKernel) {
  struct Row {
    std::vector<std::string> words;
    bool up;
  } rows[] = {
      {{"eth", "-L", "1", "1"}, true},
      {{"eth", "-H", "1", "disabled"}, false},
      {{"eth", "--set_linkstatus", "portid=1", "status=Enabled"}, true},
      {{"eth", "--set_portstatus", "portid=1", "status=disable"}, false},
      {{"eth", "-H", "1", "UP"}, true},
  };
  for (const Row &row : rows) {
    Result r = Q(row.words);
    EXPECT_EQ(r.status, 0) << row.words[1] << r.out << r.err;
    EXPECT_EQ(Flags("vp0").find("\"UP\"") != std::string::npos, row.up) << row.words[1];
    EXPECT_EQ(Q({"eth", "-X", "1"}).out, row.up ? "port=1\nStatus=1\n" : "port=1\nStatus=0\n");
  }
}

TEST_F(PortTest, SpeedAndDuplexOfATapAreSetWithAutonegotiationOff) {
  SKIP_WITHOUT_ETHTOOL();
  ASSERT_EQ(
      run({"ethtool", "-s", "vt0", "speed", "1000", "duplex", "full", "autoneg", "on"}, {}).status,
      0);
  EXPECT_EQ(Q({"eth", "-N", "2", "100"}).status, 0);
  EXPECT_EQ(Ethtool("vt0", "Speed"), "100Mb/s\n");
  EXPECT_EQ(Ethtool("vt0", "Duplex"), "Full\n");
  EXPECT_EQ(Ethtool("vt0", "Auto-negotiation"), "off\n");
  EXPECT_EQ(Q({"eth", "-O", "2", "half"}).status, 0);
  EXPECT_EQ(Ethtool("vt0", "Speed"), "100Mb/s\n");
  EXPECT_EQ(Ethtool("vt0", "Duplex"), "Half\n");
  EXPECT_EQ(Q({"eth", "-Y", "2"}).out, "port=2\nSpeed=100\n");
  EXPECT_EQ(Q({"eth", "-Z", "2"}).out, "port=2\nDuplex Mode = Half Duplex Mode\n");
  EXPECT_EQ(Q({"eth", "--set_rate", "portid=2", "rate=10"}).status, 0);
  EXPECT_EQ(Q({"eth", "--set_duplex", "portid=2", "mode=full"}).status, 0);
  EXPECT_EQ(Ethtool("vt0", "Speed"), "10Mb/s\n");
  EXPECT_EQ(Ethtool("vt0", "Duplex"), "Full\n");
}

TEST_F(PortTest, AVethRefusesSpeedAndDuplexWithTheKernelsError) {
  SKIP_WITHOUT_ETHTOOL();
  EXPECT_EQ(Q({"eth", "-Y", "1"}).out,
            "port=1\nSpeed=" + Sh("ethtool vp0 | sed -n 's/^\\tSpeed: \\([0-9]*\\)Mb\\/s/\\1/p'"));
  Result r = Q({"eth", "-N", "1", "100"});
  EXPECT_EQ(r.out, "status failed\nInvalid Command \n");
  EXPECT_EQ(r.status, Failed(-EOPNOTSUPP));
  r = Q({"eth", "-O", "1", "half"});
  EXPECT_EQ(r.status, Failed(-EOPNOTSUPP));
  EXPECT_EQ(Ethtool("vp0", "Duplex"), "Full\n");
  // Why, once, in the operator's words.
  EXPECT_EQ(r.err, "quorvel-linux: vp0: Operation not supported (duplex)\n");
}

// A failure of either library reaches the tool's JSON as its "reason":
// libethfapi's (an unmapped port) and libsysfapi's (an unmapped LED) share
// one record; a success after them carries none.
TEST_F(PortTest, TheReasonOfEitherLibraryReachesTheJson) {
  ConfigFile batch("eth -X 4\nled -T 1 -L 7\neth -X 1\n");  // a file of lines, as any other
  Result r = Q({"-j", "-f", "-b", batch.path()});
  const std::string path = config_.path();
  EXPECT_NE(
      r.out.find("\"result\":-19,\"error\":\"port status failed\",\"reason\":\"port 4: not in " +
                 path + "\"}"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"reason\":\"LED 7: no led line in " + path + "\"}"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("\"reason\"", r.out.find("\"line\":3")), std::string::npos) << r.out;
  const std::string failed = "quorvel: " + batch.path() + ":";
  EXPECT_EQ(r.err, "quorvel-linux: port 4: not in " + path + "\n" + failed +
                       "1: failed, status 237\nquorvel-linux: LED 7: no led line in " + path +
                       "\n" + failed + "2: failed, status 237\n");
}

// What the backend sees: the mapped ports and whether their interfaces
// exist, as JSON and as the metrics' port_info; --version names the
// backend and its file.
TEST_F(PortTest, TheBackendViewShowsThePortMap) {
  Result r = Q({"-j", "--backend"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"subcommand\":\"backend\",\"command\":\"view\",\"backend\":\"linux\","
                       "\"config_file\":\"" +
                       config_.path() + "\",\"config_problems\":[]"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("{\"port\":2,\"interface\":\"vt0\",\"exists\":true,"), std::string::npos);
  EXPECT_NE(r.out.find("{\"port\":5,\"interface\":\"gone0\",\"exists\":false}"), std::string::npos);
  r = Q({"-p", "--backend"});
  EXPECT_NE(r.out.find("quorvel_port_info{port=\"1\",device=\"vp0\"} 1\n"
                       "quorvel_port_info{port=\"2\",device=\"vt0\"} 1\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Q({"--version"}).out, "quorvel 0.2.0 (linux backend, " + config_.path() + ")\n");
  ConfigFile bad("port 1 vp0\nport 1 vp0 x\nbogus\n");
  r = quorvel(bad, {"--backend"});
  EXPECT_EQ(r.status, 256 - EINVAL);
  EXPECT_NE(r.out.find("config_problems:\n  " + bad.path() + ":2: port takes 2 words\n"),
            std::string::npos)
      << r.out;
}

TEST_F(PortTest, PortIdsComeFromThePortMap) {
  EXPECT_EQ(Q({"eth", "-B", "vp1"}).out, "interface name = vp1\nPortId=3\n");
  Result r = Q({"eth", "-B", "vt1"});  // not mapped
  EXPECT_EQ(r.out, "interface name = vt1\nGet PortId failed\nInvalid Command \n");
  EXPECT_EQ(r.status, Failed(-ENODEV));
  r = Q({"eth", "-B", "gone0"});  // mapped, but no such interface
  EXPECT_EQ(r.status, Failed(-ENODEV));
}

TEST_F(PortTest, UnmappedPortsAndMissingInterfacesFailWithENODEV) {
  for (const char *port : {"4", "5", "15"}) {
    for (const char *opt : {"-E", "-X", "-Y", "-Z", "-J"}) {
      if (linuxtest::emulated() && opt[1] >= 'Y') continue;  // no ethtool there
      Result r = Q({"eth", opt, port});
      EXPECT_EQ(r.status, Failed(-ENODEV)) << opt << " " << port;
      // The reason: a port without a line, or the kernel's answer for an
      // interface it does not have (its own words after the colon).
      std::string why = std::string(port) == "5" ? "quorvel-linux: gone0: No such device"
                                                 : "quorvel-linux: port " + std::string(port) +
                                                       ": not in " + config_.path() + "\n";
      EXPECT_EQ(r.err.substr(0, why.size()), why) << opt << " " << port;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    }
    EXPECT_EQ(Q({"eth", "-L", port, "1"}).status, Failed(-ENODEV)) << port;
  }
  // The long syntax passes any number on.
  EXPECT_EQ(Q({"eth", "--get_linkstatus", "portid=99"}).status, Failed(-ENODEV));
  EXPECT_EQ(Q({"eth", "--get_linkstatus", "portid=-1"}).status, Failed(-ENODEV));
  // Deleted after the configuration named it.
  ASSERT_EQ(run({"ip", "link", "del", "vt0"}, {}).status, 0);
  EXPECT_EQ(Q({"eth", "-H", "2", "enabled"}).status, Failed(-ENODEV));
}

TEST_F(PortTest, ABadConfigurationLineFailsEveryOperation) {
  ConfigFile bad("port 1 vp0\nport 16 vp1\n");
  Result r = quorvel(bad, {"eth", "-X", "1"});
  const std::string why = "quorvel-linux: " + bad.path() +
                          ": bad configuration (its problems above, or quorvel --backend)\n";
  EXPECT_EQ(r.err, "quorvel-linux: " + bad.path() + ":2: port: port number not in 1..15\n" + why);
  EXPECT_EQ(r.status, Failed(-EINVAL));
  r = quorvel(bad, {"eth", "-B", "vp0"});
  EXPECT_EQ(r.status, Failed(-EINVAL));
  // The line reported once per process, however many operations run; the
  // reason of each failed operation once.
  r = quorvel(bad, {"eth", "-X", "1", "-Y", "1", "-E", "1"});
  EXPECT_EQ(r.err, "quorvel-linux: " + bad.path() + ":2: port: port number not in 1..15\n" + why +
                       why + why);
}

// Frames of a known size from vp0 to vp1: ARP resolved by hand, so that
// nothing but the pings crosses the pair, and no IPv6 at all.
TEST_F(PortTest, CountersOfRealTrafficMatchTheKernels) {
  Sh("sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1");
  std::string mac = Sh("ip -j link show vp1 | jq -r '.[0].address'");
  mac.pop_back();
  ASSERT_EQ(Sh("ip addr add 10.0.0.1/24 dev vp0 && ip link set vp0 up && ip link set vp1 up && "
               "ip neigh add 10.0.0.2 lladdr " +
               mac + " dev vp0 nud permanent && echo ok"),
            "ok\n");
  Result ping = run({"ping", "-q", "-c", "3", "-i", "0.2", "-s", "100", "-W", "1", "10.0.0.2"}, {});
  ASSERT_NE(ping.out.find("3 packets transmitted"), std::string::npos) << ping.out << ping.err;
  Result r = Q({"eth", "-J", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string stats =
      Sh("ip -s -j link show vp1 | jq -r '.[0].stats64.rx | \"\\(.bytes) \\(.packets) "
         "\\(.multicast) \\(.dropped)\"'");
  EXPECT_EQ(stats, "426 3 0 0\n");  // 3 x (100 + 8 ICMP + 20 IP + 14 Ethernet)
  EXPECT_EQ(r.out,
            "\nPort Id=3\nDropEvents=0\nRecieved Bytes=426\nTrasmitted Bytes=0\n"
            "Recieved Packets=3\nBroadcastPackets=0\nMulticastPackets=0\nCRCErroredPackets=0\n"
            "UndersizePackets=0\nOversizePackets=0\nPackets64Bytes=0\nPackets65to127Bytes=0\n"
            "Packets128to255Bytes=0\nPackets256to511Bytes=0\nPackets512to1023Bytes=0\n"
            "Packets1024to1518Bytes=0\n");
  EXPECT_NE(Q({"eth", "-J", "1"}).out.find("Trasmitted Bytes=426\n"), std::string::npos);
}

}  // namespace
