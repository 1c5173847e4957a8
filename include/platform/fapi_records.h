/*
 * Records exchanged with the gateway's platform libraries (libsysfapi.so,
 * libethfapi.so). The layouts are fixed by those C libraries: every record is
 * in the processor's native byte order and the size and offset checks below
 * hold on x86-64 and on 32-bit big-endian MIPS alike.
 */
#ifndef QUORVEL_PLATFORM_FAPI_RECORDS_H
#define QUORVEL_PLATFORM_FAPI_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QV_LAYOUT_CHECK(cond, msg) static_assert(cond, msg)
#define QV_ALIGNOF(type) alignof(type)
extern "C" {
#else
#define QV_LAYOUT_CHECK(cond, msg) _Static_assert(cond, msg)
#define QV_ALIGNOF(type) _Alignof(type)
#endif

#define QV_OFFSET(type, field, off) \
  QV_LAYOUT_CHECK(offsetof(type, field) == (off), #type "." #field " offset")
#define QV_SIZE(type, size) QV_LAYOUT_CHECK(sizeof(type) == (size), #type " size")

/* System configuration storage. */
typedef struct SysCfg {
  int32_t priWan;        /* primary WAN mode */
  int32_t secWan;        /* secondary WAN mode */
  uint8_t secActive;     /* 0 or 1 */
  uint8_t qosEnabled;    /* 0 or 1 */
  uint8_t ipv6Enabled;   /* 0 or 1 */
  uint8_t wanlteEnabled; /* 0 or 1 */
  int32_t wanphy;
} SysCfg;
QV_SIZE(SysCfg, 16);
QV_OFFSET(SysCfg, priWan, 0);
QV_OFFSET(SysCfg, secWan, 4);
QV_OFFSET(SysCfg, secActive, 8);
QV_OFFSET(SysCfg, qosEnabled, 9);
QV_OFFSET(SysCfg, ipv6Enabled, 10);
QV_OFFSET(SysCfg, wanlteEnabled, 11);
QV_OFFSET(SysCfg, wanphy, 12);

#define PPA_IFNAME_SIZE 16
#define PPA_HOOK_LAN 0
#define PPA_HOOK_WAN 1

/* An interface handed to packet acceleration. */
typedef struct PPAInterface {
  char ifName[PPA_IFNAME_SIZE];    /* at most 15 characters, NUL-padded */
  char auxIfName[PPA_IFNAME_SIZE]; /* second name, all zero when unused */
  uint8_t hook;                    /* PPA_HOOK_LAN or PPA_HOOK_WAN */
} PPAInterface;
QV_SIZE(PPAInterface, 33);
QV_OFFSET(PPAInterface, ifName, 0);
QV_OFFSET(PPAInterface, auxIfName, 16);
QV_OFFSET(PPAInterface, hook, 32);

/* Start-up parameters of packet acceleration; their meaning is the
 * platform's, the tool always sends the same system defaults. */
typedef struct PPAInitConfig {
  int32_t param[6];
  uint8_t flag;
  uint8_t reserved[3];
} PPAInitConfig;
QV_SIZE(PPAInitConfig, 28);
QV_OFFSET(PPAInitConfig, param, 0);
QV_OFFSET(PPAInitConfig, flag, 24);
QV_OFFSET(PPAInitConfig, reserved, 25);

/* LAN and WAN acceleration switches. */
typedef struct PPAEnableFlags {
  int32_t enable_lan;
  int32_t enable_wan;
  int32_t reserved; /* always 0 */
} PPAEnableFlags;
QV_SIZE(PPAEnableFlags, 12);
QV_OFFSET(PPAEnableFlags, enable_lan, 0);
QV_OFFSET(PPAEnableFlags, enable_wan, 4);
QV_OFFSET(PPAEnableFlags, reserved, 8);

/* Filled by the four port queries; each reads only its own field. */
typedef struct PortInfo {
  int32_t linkState;  /* 0 link up, 1 link down */
  int32_t bitRate;
  int32_t duplexMode; /* 0 full, 1 half */
  int32_t portStatus;
} PortInfo;
QV_SIZE(PortInfo, 16);
QV_OFFSET(PortInfo, linkState, 0);
QV_OFFSET(PortInfo, bitRate, 4);
QV_OFFSET(PortInfo, duplexMode, 8);
QV_OFFSET(PortInfo, portStatus, 12);

/* Traffic counters of one switch port. The reserved areas belong to the
 * platform and are never shown. */
typedef struct RmonCounters {
  uint32_t dropEvents;
  uint32_t reserved0;
  uint64_t rxBytes;
  uint64_t txBytes;
  uint64_t rxPackets;
  uint64_t reserved1;
  uint32_t broadcastPackets;
  uint32_t multicastPackets;
  uint32_t crcErroredPackets;
  uint32_t undersizePackets;
  uint32_t oversizePackets;
  uint32_t packets64Bytes;
  uint32_t packets65to127Bytes;
  uint32_t packets128to255Bytes;
  uint32_t packets256to511Bytes;
  uint32_t packets512to1023Bytes;
  uint32_t packets1024to1518Bytes;
  uint32_t reserved2;
} __attribute__((aligned(8))) RmonCounters;
QV_SIZE(RmonCounters, 88);
QV_LAYOUT_CHECK(QV_ALIGNOF(RmonCounters) == 8, "RmonCounters alignment");
QV_OFFSET(RmonCounters, dropEvents, 0);
QV_OFFSET(RmonCounters, reserved0, 4);
QV_OFFSET(RmonCounters, rxBytes, 8);
QV_OFFSET(RmonCounters, txBytes, 16);
QV_OFFSET(RmonCounters, rxPackets, 24);
QV_OFFSET(RmonCounters, reserved1, 32);
QV_OFFSET(RmonCounters, broadcastPackets, 40);
QV_OFFSET(RmonCounters, multicastPackets, 44);
QV_OFFSET(RmonCounters, crcErroredPackets, 48);
QV_OFFSET(RmonCounters, undersizePackets, 52);
QV_OFFSET(RmonCounters, oversizePackets, 56);
QV_OFFSET(RmonCounters, packets64Bytes, 60);
QV_OFFSET(RmonCounters, packets65to127Bytes, 64);
QV_OFFSET(RmonCounters, packets128to255Bytes, 68);
QV_OFFSET(RmonCounters, packets256to511Bytes, 72);
QV_OFFSET(RmonCounters, packets512to1023Bytes, 76);
QV_OFFSET(RmonCounters, packets1024to1518Bytes, 80);
QV_OFFSET(RmonCounters, reserved2, 84);

/* LED trigger types and LED attribute record. The layout of the record
 * depends on the trigger type passed beside it. */
enum {
  LED_TRIGGER_NONE = 0,
  LED_TRIGGER_TIMER = 1,
  LED_TRIGGER_NETDEV = 2,
  LED_TRIGGER_NANDDISK = 3,
  LED_TRIGGER_HEARTBEAT = 4,
  LED_TRIGGER_DEFAULT = 5
};

#define LED_DEVICE_NAME_SIZE 128

typedef union LEDAttribute {
  struct {
    uint16_t brightness;
    uint16_t reserved;
    int32_t delayOn;
    int32_t delayOff;
  } timer; /* LED_TRIGGER_TIMER */
  struct {
    uint16_t mode; /* LINK 1, RX 2, TX 4 */
    uint16_t brightness;
    int32_t interval;
    char deviceName[LED_DEVICE_NAME_SIZE]; /* NUL-terminated, NUL-padded */
  } netdev; /* LED_TRIGGER_NETDEV */
  struct {
    uint16_t brightness;
  } level; /* NONE, NANDDISK, HEARTBEAT, DEFAULT */
  unsigned char bytes[136];
} LEDAttribute;
QV_SIZE(LEDAttribute, 136);
QV_OFFSET(LEDAttribute, timer.brightness, 0);
QV_OFFSET(LEDAttribute, timer.reserved, 2);
QV_OFFSET(LEDAttribute, timer.delayOn, 4);
QV_OFFSET(LEDAttribute, timer.delayOff, 8);
QV_OFFSET(LEDAttribute, netdev.mode, 0);
QV_OFFSET(LEDAttribute, netdev.brightness, 2);
QV_OFFSET(LEDAttribute, netdev.interval, 4);
QV_OFFSET(LEDAttribute, netdev.deviceName, 8);
QV_OFFSET(LEDAttribute, level.brightness, 0);

/* Processor event counters; counter k belongs to event bit 1 << k. */
typedef struct ProcessorStat {
  uint64_t instructions;
  uint64_t icacheMissStallCycles;
  uint64_t dcacheMissStallCycles;
  uint64_t itlbMissCycles;
  uint64_t dtlbMissCycles;
  uint64_t cpuCycles;
  int32_t processorNumber;
  uint32_t eventMask;
} __attribute__((aligned(8))) ProcessorStat;
QV_SIZE(ProcessorStat, 56);
QV_LAYOUT_CHECK(QV_ALIGNOF(ProcessorStat) == 8, "ProcessorStat alignment");
QV_OFFSET(ProcessorStat, instructions, 0);
QV_OFFSET(ProcessorStat, icacheMissStallCycles, 8);
QV_OFFSET(ProcessorStat, dcacheMissStallCycles, 16);
QV_OFFSET(ProcessorStat, itlbMissCycles, 24);
QV_OFFSET(ProcessorStat, dtlbMissCycles, 32);
QV_OFFSET(ProcessorStat, cpuCycles, 40);
QV_OFFSET(ProcessorStat, processorNumber, 48);
QV_OFFSET(ProcessorStat, eventMask, 52);

#undef QV_OFFSET
#undef QV_SIZE

#ifdef __cplusplus
}
#endif

#endif
