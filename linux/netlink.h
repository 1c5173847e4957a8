// The small netlink layer of the Linux backend.
//
// Why the backend has its own: it is smaller on the gateway than what it
// would link of libmnl (Debian's 1.0.4 builds for MIPS like any other
// source package). Built for 32-bit MIPS at -Os, the parts of libmnl the
// backend's exchanges would use (socket, message, attribute and callback
// helpers) come to about 6.7 KB of code, 13 KB as a shared library of its
// own (one more to load for every run), and the backend would still need
// its own code around them for what it does here: one socket per protocol
// that is reopened after a failed exchange, process-wide sequence numbers,
// a receive buffer grown on MSG_TRUNC, the extended acknowledgement's
// message and the family lookup. This whole layer is about 5 KB of code.
// libnl-3 is about 700 KB there. What the backend needs is here, in a few
// hundred lines: a request buffer with its header, attributes appended
// with their padding, nested attributes whose length is patched when they
// end, one request exchange that turns NLMSG_ERROR into a negative errno,
// a dump loop that hands each message to a callback until NLMSG_DONE,
// attribute parsing and the generic-netlink family lookup.
//
// Nothing here ends the process: a malformed or truncated reply or an
// overrun socket (ENOBUFS) is an error returned to the caller; a reply
// larger than the receive buffer is asked for once more, into a buffer
// grown to its size (a dump part only before any of the dump was handed
// out, else -EMSGSIZE). Only replies from the kernel (port id 0) to this socket's
// own request are read: every request of the process carries a sequence
// number of its own, so a reply left over from an earlier exchange is never
// taken for the answer.
//
// The process keeps one socket per protocol (shared()), opened at its first
// use and closed by close_shared() (fapi_sys_uninit) or at exit. A socket
// whose exchange failed midway, with replies of it possibly still queued
// (a dump stopped by an error, a reply cut or malformed, an overrun), is
// closed and opened afresh by its next exchange. Each datagram is read
// once, into a buffer that grows when the kernel sends a larger one.
#pragma once

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <stddef.h>
#include <stdint.h>

#include "shared_name.h"

namespace qvnl {

// A request: one netlink message in a fixed buffer. Appending past its end
// marks it overflowed, and sending it then fails with -EMSGSIZE.
class Msg {
 public:
  static constexpr size_t kSize = 1024;

  Msg(uint16_t type, uint16_t flags);
  // Appends the family header (ifinfomsg, tcmsg, genlmsghdr ...), zeroed.
  void *put_header(size_t len);
  // Appends the generic-netlink header of `cmd` (version 1).
  void put_genl(uint8_t cmd);
  void put(uint16_t type, const void *data, size_t len);
  void put_u8(uint16_t type, uint8_t v) { put(type, &v, 1); }
  void put_u16(uint16_t type, uint16_t v) { put(type, &v, 2); }
  void put_u32(uint16_t type, uint32_t v) { put(type, &v, 4); }
  void put_u64(uint16_t type, uint64_t v) { put(type, &v, 8); }
  void put_flag(uint16_t type) { put(type, nullptr, 0); }
  void put_str(uint16_t type, const char *s);  // with its NUL
  // Opens a nested attribute; end_nest sets its length.
  size_t begin_nest(uint16_t type);
  void end_nest(size_t nest);

  nlmsghdr *hdr() { return reinterpret_cast<nlmsghdr *>(buf_); }
  bool overflowed() const { return overflow_; }

 private:
  void *reserve(size_t len);  // len bytes, padded to NLA_ALIGNTO, zeroed

  alignas(NLMSG_ALIGNTO) unsigned char buf_[kSize];
  bool overflow_ = false;
};

// Called for each message of an answer; a negative return stops the
// exchange with that result.
using Callback = int (*)(const nlmsghdr *msg, void *ctx);

class Socket {
 public:
  // `first_buffer`: bytes of the first receive buffer, grown for a larger
  // datagram.
  explicit Socket(size_t first_buffer = 16384) : first_(first_buffer) {}
  // With a first receive buffer of the caller's (static storage: the
  // process's sockets need no allocation while the kernel's datagrams fit).
  Socket(unsigned char *buffer, size_t size) : buf_(buffer), cap_(size), first_(size) {}
  ~Socket();
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;

  // NETLINK_ROUTE, NETLINK_GENERIC ...: 0 or -errno. The socket asks for
  // the kernel's extended acknowledgements (kernel_message()).
  int open(int protocol);
  void close();
  // Sends `m` and reads its answer: 0, or the kernel's negative errno.
  // With `each`, the request is a query: the kernel's one reply goes to
  // `each` and ends the exchange. Without, it is a setting, sent with
  // NLM_F_ACK and read until its acknowledgement.
  int request(Msg &m, Callback each = nullptr, void *ctx = nullptr);
  // Sends `m` with NLM_F_DUMP and hands every message of the dump to
  // `each` until NLMSG_DONE: 0 or a negative errno (-EINTR when the kernel
  // says the dump was inconsistent, the error NLMSG_DONE carries).
  int dump(Msg &m, Callback each, void *ctx);

 private:
  enum Mode { kAck, kQuery, kDump };
  int exchange(Msg &m, Mode mode, Callback each, void *ctx);
  int once(Msg &m, Mode mode, Callback each, void *ctx, bool *delivered, bool *ended);
  int receive();  // one datagram into buf_: its length or -errno

  int fd_ = -1;
  int protocol_ = -1;  // reopened after a failed exchange
  bool peer_ = false;  // fd_ made by the opener, not the kernel's
  unsigned char *buf_ = nullptr;
  size_t cap_ = 0;
  size_t first_;
  bool owned_ = false;  // buf_ allocated here
};

// The process's socket of `protocol` (NETLINK_ROUTE or NETLINK_GENERIC):
// 0 and *s, or -errno when it cannot be opened.
int shared(int protocol, Socket **s);
// Closes the process's sockets; their next use opens them again.
void close_shared() QV_SHARED_NAME("qv_close_shared");

// The kernel's own message (extended acknowledgement) of the last
// exchange's error; "" when it carried none or the exchange succeeded.
const char *kernel_message();

// For tests and fuzzing: sockets opened from now on are made by `opener`
// (one end of a socket pair whose other end plays the kernel), and
// close_shared() is done. Null: the kernel's sockets again.
using Opener = int (*)(int protocol, void *ctx);
void set_opener(Opener opener, void *ctx);
// For the same: the sequence number the next request takes.
uint32_t next_seq();

// Parsed attributes: tb[type] for 1 <= type <= max (the last of a type
// wins), null where absent. As the kernel's own liberal parser, it reads
// the attributes up to the first one that does not fit in what is left and
// ignores the rest (qemu-user, for one, garbles the tail of some messages):
// nothing outside the message is ever read.
bool parse(const void *data, size_t len, const nlattr **tb, int max);
// The attributes after a message's family header of `hlen` bytes; false
// when the message is too short for that header.
bool parse_msg(const nlmsghdr *msg, size_t hlen, const nlattr **tb, int max);
// False for a null nest.
bool parse_nested(const nlattr *nest, const nlattr **tb, int max);

inline const void *payload(const nlattr *a) {
  return reinterpret_cast<const unsigned char *>(a) + NLA_HDRLEN;
}
inline size_t payload_len(const nlattr *a) { return a->nla_len - NLA_HDRLEN; }
// The value of an attribute of exactly that size; false otherwise (or when
// `a` is null).
bool get_u8(const nlattr *a, uint8_t *v);
bool get_u16(const nlattr *a, uint16_t *v);
bool get_u32(const nlattr *a, uint32_t *v);
bool get_u64(const nlattr *a, uint64_t *v);

// Iterates over the attributes inside a nest (or a payload):
//   for (const nlattr *a = first(p, n); a; a = next(a, p, n)) ...
const nlattr *first(const void *data, size_t len);
const nlattr *next(const nlattr *a, const void *data, size_t len);

// The id of a generic-netlink family: 0, or -ENOENT where the kernel has no
// such family (or another -errno). Each call asks the kernel.
int genl_family(Socket &s, const char *name, uint16_t *id);

}  // namespace qvnl
