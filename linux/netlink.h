// The small netlink layer of the Linux backend.
//
// Why the backend has its own: Debian's archive has no usable libmnl source
// for the MIPS builds (its tarballs are missing), and libnl-3 is about
// 700 KB there, far more than a gateway's flash should hold for the few
// exchanges the backend makes. What it needs is here, in a few hundred
// lines: a request buffer with its header, attributes appended with their
// padding, nested attributes whose length is patched when they end, one
// request-and-acknowledge exchange that turns NLMSG_ERROR into a negative
// errno, a dump loop that hands each message to a callback until
// NLMSG_DONE, attribute parsing and the generic-netlink family lookup.
//
// Nothing here ends the process: a malformed or truncated reply, an overrun
// socket (ENOBUFS) or a message cut by a short buffer is an error returned
// to the caller. Only replies from the kernel (port id 0) to this socket's
// own request are read.
#pragma once

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <stddef.h>
#include <stdint.h>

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
  ~Socket();
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;

  // NETLINK_ROUTE, NETLINK_GENERIC ...: 0 or -errno.
  int open(int protocol);
  // Sends `m` with NLM_F_ACK and reads until its acknowledgement: 0, or the
  // kernel's negative errno. Other messages answering it (a GET's reply)
  // go to `each`, when given.
  int request(Msg &m, Callback each = nullptr, void *ctx = nullptr);
  // Sends `m` with NLM_F_DUMP and hands every message of the dump to
  // `each` until NLMSG_DONE: 0 or a negative errno (-EINTR when the kernel
  // says the dump was inconsistent).
  int dump(Msg &m, Callback each, void *ctx);

 private:
  int exchange(Msg &m, bool dump, Callback each, void *ctx);
  int receive();  // one datagram into buf_: its length or -errno

  int fd_ = -1;
  uint32_t seq_ = 0;
  unsigned char *buf_ = nullptr;
  size_t cap_ = 0;
  size_t first_;
};

// The kernel's own words about the last exchange's error (netlink's
// extended acknowledgement, NLMSGERR_ATTR_MSG): "" when it carried none or
// the exchange succeeded.
const char *kernel_message();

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
// such family (or another -errno).
int genl_family(Socket &s, const char *name, uint16_t *id);

}  // namespace qvnl
