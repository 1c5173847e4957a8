// The traffic counters' length buckets: the rmon histogram of an ethtool
// STATS_GET reply, as drivers of the kernel lay out their ranges, into the
// fields of the record. No device of a test machine keeps an rmon
// histogram, so the replies are made here as the kernel makes them.
#include "rmon.h"

#include <linux/ethtool_netlink.h>

#include <string>
#include <vector>

#include "netns.h"

namespace {

struct Bucket {
  uint32_t low, high;
};

// A STATS_GET reply holding an rmon group: its undersize counter, a
// received-frame histogram with bucket i counting 1000 * (i + 1) + 7
// frames, and a transmitted one that no field shows.
void reply(qvnl::Msg &m, const std::vector<Bucket> &rx) {
  m.put_genl(ETHTOOL_MSG_STATS_GET_REPLY);
  size_t group = m.begin_nest(ETHTOOL_A_STATS_GRP);
  m.put_u32(ETHTOOL_A_STATS_GRP_ID, ETHTOOL_STATS_RMON);
  m.put_u32(ETHTOOL_A_STATS_GRP_SS_ID, 0);
  size_t stat = m.begin_nest(ETHTOOL_A_STATS_GRP_STAT);
  m.put_u64(ETHTOOL_A_STATS_RMON_UNDERSIZE, 3);
  m.end_nest(stat);
  auto hist = [&](uint16_t type, uint32_t low, uint32_t high, uint64_t value) {
    size_t b = m.begin_nest(type);
    m.put_u32(ETHTOOL_A_STATS_GRP_HIST_BKT_LOW, low);
    m.put_u32(ETHTOOL_A_STATS_GRP_HIST_BKT_HI, high);
    m.put_u64(ETHTOOL_A_STATS_GRP_HIST_VAL, value);
    m.end_nest(b);
  };
  for (size_t i = 0; i < rx.size(); ++i)
    hist(ETHTOOL_A_STATS_GRP_HIST_RX, rx[i].low, rx[i].high, 1000 * (i + 1) + 7);
  for (const Bucket &b : rx) hist(ETHTOOL_A_STATS_GRP_HIST_TX, b.low, b.high, 99);
  m.end_nest(group);
  ASSERT_FALSE(m.overflowed());
}

TEST(Rmon, EachBucketOfTheKernelsRangesCountsIntoItsOwnField) {
  // What frames of each field's range the device counted: the value of the
  // bucket at that index, -1 for none (0 in the record).
  const struct {
    const char *driver_like;
    std::vector<Bucket> rx;
    int field[6];  // 64, 65-127, 128-255, 256-511, 512-1023, 1024-1518
  } cases[] = {
      {"from 0, up to 10239",
       {{0, 64},
        {65, 127},
        {128, 255},
        {256, 511},
        {512, 1023},
        {1024, 1518},
        {1519, 2047},
        {2048, 4095},
        {4096, 8191},
        {8192, 10239}},
       {0, 1, 2, 3, 4, 5}},
      {"from 64, up to 10240",
       {{64, 64}, {65, 127}, {128, 255}, {256, 511}, {512, 1023}, {1024, 1518}, {1519, 10240}},
       {0, 1, 2, 3, 4, 5}},
      // A bucket past 1518 bytes holds frames that no field counts.
      {"up to 1522",
       {{64, 64}, {65, 127}, {128, 255}, {256, 511}, {512, 1023}, {1024, 1522}, {1523, 9600}},
       {0, 1, 2, 3, 4, -1}},
      // Listed from the largest: each still lands by its range.
      {"largest first",
       {{1024, 1518}, {512, 1023}, {256, 511}, {128, 255}, {65, 127}, {64, 64}},
       {5, 4, 3, 2, 1, 0}},
      // Finer buckets add up into the field that holds them.
      {"finer", {{64, 64}, {65, 95}, {96, 127}, {128, 255}}, {0, -2, 3, -1, -1, -1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.driver_like);
    qvnl::Msg m(0x20, 0);
    reply(m, c.rx);
    qvethtool::Stats st = {};
    ASSERT_EQ(qvethtool::parse_stats(m.hdr(), &st), 0);
    RmonCounters r;
    memset(&r, 0xa5, sizeof r);
    qvlinux::fill_rmon(rtnl_link_stats64{}, st, &r);
    EXPECT_EQ(r.undersizePackets, 3u);
    const uint32_t got[6] = {r.packets64Bytes,        r.packets65to127Bytes,
                             r.packets128to255Bytes,  r.packets256to511Bytes,
                             r.packets512to1023Bytes, r.packets1024to1518Bytes};
    const char *const names[6] = {"packets64Bytes",        "packets65to127Bytes",
                                  "packets128to255Bytes",  "packets256to511Bytes",
                                  "packets512to1023Bytes", "packets1024to1518Bytes"};
    for (int f = 0; f < 6; ++f) {
      int i = c.field[f];
      // -2: the buckets at 1 and 2 together.
      uint32_t want = i == -2 ? 2007 + 3007 : i < 0 ? 0 : 1000 * (i + 1) + 7;
      EXPECT_EQ(got[f], want) << names[f];
    }
  }
}

}  // namespace
