// Simulator settings shared by the golden tables.
#pragma once

#include <string>

namespace golden {

// Every traffic counter of a port with a value of its own: the totals
// beyond 32 bits (the transmitted bytes at the largest 64-bit value), the
// 32-bit counters up to their largest value, and every byte of the reserved
// areas set, which must never show.
inline const std::string kRmonValues =
    "rmon.dropEvents=1,rmon.rxBytes=0x123456789,rmon.txBytes=0xffffffffffffffff,"
    "rmon.rxPackets=0x100000000,rmon.broadcastPackets=0xffffffff,rmon.multicastPackets=6,"
    "rmon.crcErroredPackets=7,rmon.undersizePackets=8,rmon.oversizePackets=9,"
    "rmon.packets64Bytes=10,rmon.packets65to127Bytes=11,rmon.packets128to255Bytes=12,"
    "rmon.packets256to511Bytes=13,rmon.packets512to1023Bytes=14,"
    "rmon.packets1024to1518Bytes=15,rmon.reserved=0x5a";

}  // namespace golden
