// The backend's netlink layer: see netlink.h.
#include "netlink.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>

namespace qvnl {

namespace {

// A datagram larger than this is not netlink as the backend knows it.
constexpr size_t kMaxBuffer = size_t{1} << 20;

}  // namespace

// ---- Requests ---------------------------------------------------------------

Msg::Msg(uint16_t type, uint16_t flags) {
  memset(buf_, 0, NLMSG_HDRLEN);
  nlmsghdr *h = hdr();
  h->nlmsg_len = NLMSG_HDRLEN;
  h->nlmsg_type = type;
  h->nlmsg_flags = flags;
}

void *Msg::reserve(size_t len) {
  nlmsghdr *h = hdr();
  size_t at = NLMSG_ALIGN(h->nlmsg_len), padded = NLA_ALIGN(len);
  if (overflow_ || padded > kSize || at > kSize - padded) {
    overflow_ = true;
    return nullptr;
  }
  memset(buf_ + at, 0, padded);
  h->nlmsg_len = static_cast<uint32_t>(at + padded);
  return buf_ + at;
}

void *Msg::put_header(size_t len) { return reserve(NLMSG_ALIGN(len)); }

void Msg::put_genl(uint8_t cmd) {
  auto *g = static_cast<genlmsghdr *>(put_header(sizeof(genlmsghdr)));
  if (!g) return;
  g->cmd = cmd;
  g->version = 1;
}

void Msg::put(uint16_t type, const void *data, size_t len) {
  if (len > 0xffff - NLA_HDRLEN) {
    overflow_ = true;
    return;
  }
  auto *a = static_cast<nlattr *>(reserve(NLA_HDRLEN + len));
  if (!a) return;
  a->nla_type = type;
  a->nla_len = static_cast<uint16_t>(NLA_HDRLEN + len);
  if (len) memcpy(reinterpret_cast<unsigned char *>(a) + NLA_HDRLEN, data, len);
}

void Msg::put_str(uint16_t type, const char *s) { put(type, s, strlen(s) + 1); }

size_t Msg::begin_nest(uint16_t type) {
  size_t at = NLMSG_ALIGN(hdr()->nlmsg_len);
  put(type | NLA_F_NESTED, nullptr, 0);
  return at;
}

void Msg::end_nest(size_t nest) {
  if (overflow_) return;
  auto *a = reinterpret_cast<nlattr *>(buf_ + nest);
  size_t len = hdr()->nlmsg_len - nest;
  if (len > 0xffff) {
    overflow_ = true;
    return;
  }
  a->nla_len = static_cast<uint16_t>(len);
}

// ---- Attributes -------------------------------------------------------------

const nlattr *first(const void *data, size_t len) {
  auto *a = static_cast<const nlattr *>(data);
  if (len < NLA_HDRLEN || a->nla_len < NLA_HDRLEN || a->nla_len > len) return nullptr;
  return a;
}

const nlattr *next(const nlattr *a, const void *data, size_t len) {
  size_t at = reinterpret_cast<const unsigned char *>(a) -
              static_cast<const unsigned char *>(data) + NLA_ALIGN(a->nla_len);
  if (at >= len) return nullptr;
  return first(static_cast<const unsigned char *>(data) + at, len - at);
}

bool parse(const void *data, size_t len, const nlattr **tb, int max) {
  for (int i = 0; i <= max; ++i) tb[i] = nullptr;
  for (const nlattr *a = first(data, len); a; a = next(a, data, len)) {
    int type = a->nla_type & NLA_TYPE_MASK;
    if (type <= max) tb[type] = a;
  }
  return true;
}

bool parse_msg(const nlmsghdr *msg, size_t hlen, const nlattr **tb, int max) {
  size_t off = NLMSG_HDRLEN + NLMSG_ALIGN(hlen);
  if (msg->nlmsg_len < off) return false;
  return parse(reinterpret_cast<const unsigned char *>(msg) + off, msg->nlmsg_len - off, tb, max);
}

bool parse_nested(const nlattr *nest, const nlattr **tb, int max) {
  return nest && parse(payload(nest), payload_len(nest), tb, max);
}

namespace {
bool get(const nlattr *a, void *v, size_t n) {
  if (!a || payload_len(a) != n) return false;
  memcpy(v, payload(a), n);
  return true;
}
}  // namespace

bool get_u8(const nlattr *a, uint8_t *v) { return get(a, v, 1); }
bool get_u16(const nlattr *a, uint16_t *v) { return get(a, v, 2); }
bool get_u32(const nlattr *a, uint32_t *v) { return get(a, v, 4); }
bool get_u64(const nlattr *a, uint64_t *v) { return get(a, v, 8); }

// ---- Exchanges --------------------------------------------------------------

namespace {

// The sequence number of the process's last request: each request takes
// the next, whatever its socket.
uint32_t g_seq;

// The kernel's message of the last exchange's error.
char g_message[160];

Opener g_opener;
void *g_opener_ctx;

// A datagram that did not fit the buffer, which has grown since.
constexpr int kTruncated = -EMSGSIZE - 1000;

// Keeps the text of NLMSGERR_ATTR_MSG among the attributes after an error,
// printable characters only.
void keep_message(const unsigned char *attrs, const unsigned char *end) {
  if (attrs >= end) return;
  const nlattr *tb[NLMSGERR_ATTR_MSG + 1];
  parse(attrs, static_cast<size_t>(end - attrs), tb, NLMSGERR_ATTR_MSG);
  const nlattr *msg = tb[NLMSGERR_ATTR_MSG];
  if (!msg) return;
  const char *text = static_cast<const char *>(payload(msg));
  size_t n = 0, len = payload_len(msg);
  for (; n < len && n < sizeof g_message - 1 && text[n]; ++n)
    g_message[n] = text[n] >= ' ' && text[n] < 0x7f ? text[n] : '?';
  g_message[n] = '\0';
}

// NLMSG_ERROR: its errno (0 for an acknowledgement), or 1 when malformed.
int error_of(const nlmsghdr *r) {
  if (r->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return 1;
  nlmsgerr e;
  memcpy(&e, NLMSG_DATA(r), sizeof e);
  if (e.error > 0) return 1;
  if (e.error < 0 && (r->nlmsg_flags & NLM_F_ACK_TLVS)) {
    // After the error, the request: its header only when capped.
    size_t off = NLMSG_HDRLEN + sizeof e;
    if (!(r->nlmsg_flags & NLM_F_CAPPED) && e.msg.nlmsg_len > NLMSG_HDRLEN)
      off += NLMSG_ALIGN(e.msg.nlmsg_len - NLMSG_HDRLEN);
    if (off < r->nlmsg_len) {
      auto *base = reinterpret_cast<const unsigned char *>(r);
      keep_message(base + off, base + r->nlmsg_len);
    }
  }
  return e.error;
}

// NLMSG_DONE of a dump: the errno it carries, or 1 when malformed.
int done_of(const nlmsghdr *r) {
  int err = 0;
  if (r->nlmsg_len >= NLMSG_LENGTH(sizeof err)) memcpy(&err, NLMSG_DATA(r), sizeof err);
  if (err > 0) return 1;
  if (err < 0 && (r->nlmsg_flags & NLM_F_ACK_TLVS)) {
    auto *base = reinterpret_cast<const unsigned char *>(r);
    keep_message(base + NLMSG_LENGTH(sizeof err), base + r->nlmsg_len);
  }
  return err;
}

}  // namespace

const char *kernel_message() { return g_message; }

uint32_t next_seq() { return g_seq + 1 == 0 ? 1 : g_seq + 1; }

void set_opener(Opener opener, void *ctx) {
  close_shared();
  g_opener = opener;
  g_opener_ctx = ctx;
}

Socket::~Socket() {
  close();
  if (owned_) free(buf_);
}

void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int Socket::open(int protocol) {
  if (fd_ >= 0) return 0;
  protocol_ = protocol;
  if (g_opener) {
    int fd = g_opener(protocol, g_opener_ctx);
    if (fd < 0) return fd;
    fd_ = fd;
    peer_ = true;
    return 0;
  }
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd < 0) return -errno;
  // Errors carry the kernel's message where it has one (they also echo
  // the request, which is small). The kernel binds the socket at its first
  // send.
  int one = 1;
  setsockopt(fd, SOL_NETLINK, NETLINK_EXT_ACK, &one, sizeof one);
  fd_ = fd;
  peer_ = false;
  return 0;
}

int Socket::receive() {
  if (!buf_) {
    cap_ = first_ < NLMSG_HDRLEN ? NLMSG_HDRLEN : first_;
    buf_ = static_cast<unsigned char *>(malloc(cap_));
    if (!buf_) return -ENOMEM;
    owned_ = true;
  }
  for (;;) {
    sockaddr_nl from = {};
    iovec iov = {buf_, cap_};
    msghdr mh = {};
    mh.msg_name = &from;
    mh.msg_namelen = sizeof from;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    // MSG_TRUNC: the datagram's whole length, should it not fit.
    ssize_t n = recvmsg(fd_, &mh, MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;     // ENOBUFS: the kernel dropped messages
    if (n == 0) return -EBADMSG;  // no message: the kernel sends none so
    if ((mh.msg_flags & MSG_TRUNC) || static_cast<size_t>(n) > cap_) {
      if (static_cast<size_t>(n) <= cap_ || static_cast<size_t>(n) > kMaxBuffer) return -EMSGSIZE;
      size_t cap = cap_;
      while (cap < static_cast<size_t>(n)) cap *= 2;
      auto *b = static_cast<unsigned char *>(owned_ ? realloc(buf_, cap) : malloc(cap));
      if (!b) return -ENOMEM;
      buf_ = b;
      owned_ = true;
      cap_ = cap;
      return kTruncated;
    }
    // Only the kernel answers requests; anything else is dropped.
    if (!peer_ &&
        (mh.msg_namelen != sizeof from || from.nl_family != AF_NETLINK || from.nl_pid != 0))
      continue;
    return static_cast<int>(n);
  }
}

int Socket::once(Msg &m, Mode mode, Callback each, void *ctx, bool *delivered, bool *ended) {
  nlmsghdr *h = m.hdr();
  h->nlmsg_flags |= NLM_F_REQUEST | (mode == kDump ? NLM_F_DUMP : mode == kAck ? NLM_F_ACK : 0);
  if (++g_seq == 0) ++g_seq;
  h->nlmsg_seq = g_seq;
  h->nlmsg_pid = 0;
  ssize_t sent;
  // To the kernel: an unconnected netlink socket's default destination.
  while ((sent = send(fd_, h, h->nlmsg_len, 0)) < 0 && errno == EINTR) {
  }
  if (sent < 0) return -errno;
  if (static_cast<size_t>(sent) != h->nlmsg_len) return -EIO;
  bool interrupted = false;
  for (;;) {
    int n = receive();
    if (n < 0) return n;
    int left = n;  // signed: an unpadded last message takes it below 0
    for (auto *r = reinterpret_cast<const nlmsghdr *>(buf_); left > 0; r = NLMSG_NEXT(r, left)) {
      if (!NLMSG_OK(r, left)) return -EBADMSG;
      if (r->nlmsg_seq != g_seq) continue;  // an answer to an earlier request
      if (r->nlmsg_flags & NLM_F_DUMP_INTR) interrupted = true;
      switch (r->nlmsg_type) {
        case NLMSG_NOOP:
          continue;
        case NLMSG_OVERRUN:
          return -ENOBUFS;
        case NLMSG_ERROR: {
          int err = error_of(r);
          if (err > 0) return -EBADMSG;
          if (err < 0 || mode != kDump) {
            *ended = true;
            return err;
          }
          continue;  // an acknowledgement inside a dump
        }
        case NLMSG_DONE: {
          if (mode != kDump) return -EBADMSG;
          int err = done_of(r);
          if (err > 0) return -EBADMSG;
          *ended = true;
          return err < 0 ? err : interrupted ? -EINTR : 0;
        }
        default:
          if (mode == kAck) continue;  // a setting's answer is its acknowledgement
          *delivered = true;
          *ended = mode == kQuery;  // a query's one reply
          int r2 = each(r, ctx);
          if (r2 < 0 || mode == kQuery) return r2;
      }
    }
  }
}

int Socket::exchange(Msg &m, Mode mode, Callback each, void *ctx) {
  g_message[0] = '\0';
  if (m.overflowed()) return -EMSGSIZE;
  for (int attempt = 0;; ++attempt) {
    if (fd_ < 0) {
      if (protocol_ < 0) return -EBADF;
      int r = open(protocol_);
      if (r != 0) return r;
    }
    bool delivered = false, ended = false;
    int r = once(m, mode, each, ctx, &delivered, &ended);
    // A socket whose answer did not come to its end may hold the rest.
    if (!ended) close();
    // A reply larger than the buffer is asked for again once, into the
    // grown buffer, when nothing of the answer has been handed out yet.
    if (r == kTruncated) {
      if (attempt == 0 && !delivered && mode != kAck) continue;
      return -EMSGSIZE;
    }
    return r;
  }
}

int Socket::request(Msg &m, Callback each, void *ctx) {
  return exchange(m, each ? kQuery : kAck, each, ctx);
}

int Socket::dump(Msg &m, Callback each, void *ctx) { return exchange(m, kDump, each, ctx); }

namespace {
// Placement in static storage: the libraries run no destructors at exit,
// where the kernel closes the sockets anyway.
alignas(Socket) unsigned char g_sockets[2][sizeof(Socket)];
bool g_made[2];
// Their first receive buffers: larger than the kernel's NLMSG_GOODSIZE
// datagrams, and than the dump parts it sizes to the reader's buffer.
alignas(NLMSG_ALIGNTO) unsigned char g_buffers[2][16384];
}  // namespace

int shared(int protocol, Socket **s) {
  int i = protocol == NETLINK_GENERIC ? 1 : 0;
  if (protocol != NETLINK_ROUTE && protocol != NETLINK_GENERIC) return -EPROTONOSUPPORT;
  if (!g_made[i]) {
    new (g_sockets[i]) Socket(g_buffers[i], sizeof g_buffers[i]);
    g_made[i] = true;
  }
  *s = reinterpret_cast<Socket *>(g_sockets[i]);
  return (*s)->open(protocol);
}

void close_shared() {
  for (int i = 0; i < 2; ++i)
    if (g_made[i]) reinterpret_cast<Socket *>(g_sockets[i])->close();
}

// ---- Generic netlink ----------------------------------------------------------

namespace {
int family_reply(const nlmsghdr *msg, void *ctx) {
  const nlattr *tb[CTRL_ATTR_MAX + 1];
  if (!parse_msg(msg, GENL_HDRLEN, tb, CTRL_ATTR_MAX)) return -EBADMSG;
  if (!get_u16(tb[CTRL_ATTR_FAMILY_ID], static_cast<uint16_t *>(ctx))) return -EBADMSG;
  return 0;
}
}  // namespace

int genl_family(Socket &s, const char *name, uint16_t *id) {
  Msg m(GENL_ID_CTRL, 0);
  m.put_genl(CTRL_CMD_GETFAMILY);
  m.put_str(CTRL_ATTR_FAMILY_NAME, name);
  *id = 0;
  int r = s.request(m, family_reply, id);
  if (r == 0 && *id == 0) return -EBADMSG;
  return r;
}

}  // namespace qvnl
