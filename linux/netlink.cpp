// The backend's netlink layer: see netlink.h.
#include "netlink.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qvnl {

namespace {

// A datagram larger than this is not netlink as the backend knows it.
constexpr size_t kMaxBuffer = size_t{1} << 20;

// One buffer for the whole process, not one per socket: the next exchange on any socket clears it,
// so the text has to be used or copied before then.
char g_kernel_message[128];

// Keeps the message of an error's extended acknowledgement: the attributes
// after the error (`skip` bytes into the message) when the kernel marked
// that it sent them.
void keep_message(const nlmsghdr *r, size_t skip) {
  // The length test also keeps the subtraction below from wrapping when the message ends before
  // its attributes.
  if (!(r->nlmsg_flags & NLM_F_ACK_TLVS) || r->nlmsg_len < NLMSG_HDRLEN + skip) return;
  const nlattr *tb[NLMSGERR_ATTR_MAX + 1];
  parse(reinterpret_cast<const unsigned char *>(r) + NLMSG_HDRLEN + skip,
        r->nlmsg_len - NLMSG_HDRLEN - skip, tb, NLMSGERR_ATTR_MAX);
  const nlattr *m = tb[NLMSGERR_ATTR_MSG];
  if (!m) return;
  // The text need not carry a NUL inside its attribute, so the search for one stops at the
  // payload's end; a text of 128 bytes or more is cut to 127.
  size_t n = strnlen(static_cast<const char *>(payload(m)), payload_len(m));
  if (n >= sizeof g_kernel_message) n = sizeof g_kernel_message - 1;
  memcpy(g_kernel_message, payload(m), n);
  g_kernel_message[n] = '\0';
}

}  // namespace

const char *kernel_message() { return g_kernel_message; }

// ---- Requests ---------------------------------------------------------------

Msg::Msg(uint16_t type, uint16_t flags) {
  // Only the header is cleared here; reserve() zeroes the rest of the buffer piece by piece as it
  // is handed out.
  memset(buf_, 0, NLMSG_HDRLEN);
  nlmsghdr *h = hdr();
  h->nlmsg_len = NLMSG_HDRLEN;
  h->nlmsg_type = type;
  h->nlmsg_flags = flags;
}

void *Msg::reserve(size_t len) {
  nlmsghdr *h = hdr();
  size_t at = NLMSG_ALIGN(h->nlmsg_len), padded = NLA_ALIGN(len);
  // Testing padded first keeps kSize - padded from wrapping. With 1000 bytes used, 24 more fit
  // exactly (1000 > 1000 is false), while 28 do not (1000 > 996). Once set, overflow_ makes every
  // later append fail too, so a request with a gap in it is never sent.
  if (overflow_ || padded > kSize || at > kSize - padded) {
    overflow_ = true;
    return nullptr;
  }
  // Clears the padding as well, so no stale stack bytes reach the kernel.
  memset(buf_ + at, 0, padded);
  h->nlmsg_len = static_cast<uint32_t>(at + padded);
  return buf_ + at;
}

void *Msg::put_header(size_t len) { return reserve(NLMSG_ALIGN(len)); }

// Belongs right after the constructor, before any attribute: the kernel expects the family header
// directly behind the netlink header.
void Msg::put_genl(uint8_t cmd) {
  auto *g = static_cast<genlmsghdr *>(put_header(sizeof(genlmsghdr)));
  if (!g) return;
  g->cmd = cmd;
  g->version = 1;
}

void Msg::put(uint16_t type, const void *data, size_t len) {
  // nla_len has 16 bits and counts the attribute's header too. The test comes before the sum
  // NLA_HDRLEN + len, which a huge len could wrap.
  if (len > 0xffff - NLA_HDRLEN) {
    overflow_ = true;
    return;
  }
  auto *a = static_cast<nlattr *>(reserve(NLA_HDRLEN + len));
  if (!a) return;
  a->nla_type = type;
  // The length leaves out the padding: a one-byte value gives nla_len 5, though the message grows
  // by 8.
  a->nla_len = static_cast<uint16_t>(NLA_HDRLEN + len);
  if (len) memcpy(reinterpret_cast<unsigned char *>(a) + NLA_HDRLEN, data, len);
}

void Msg::put_str(uint16_t type, const char *s) { put(type, s, strlen(s) + 1); }

size_t Msg::begin_nest(uint16_t type) {
  // Taken before put() moves the message's end, this is where the nest's own header will start. It
  // is an offset, valid only for end_nest() on the same message.
  size_t at = NLMSG_ALIGN(hdr()->nlmsg_len);
  put(type | NLA_F_NESTED, nullptr, 0);
  return at;
}

void Msg::end_nest(size_t nest) {
  if (overflow_) return;
  auto *a = reinterpret_cast<nlattr *>(buf_ + nest);
  // All that was appended since begin_nest() belongs to the nest, padding included: its header (4)
  // and one u8 attribute (8) give 12. Inner nests therefore have to be ended before outer ones.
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
  // The order matters: nla_len may be read only once a whole attribute header is known to fit.
  if (len < NLA_HDRLEN || a->nla_len < NLA_HDRLEN || a->nla_len > len) return nullptr;
  return a;
}

const nlattr *next(const nlattr *a, const void *data, size_t len) {
  // Steps by the padded length. A last attribute of 5 bytes without its padding gives at = 8, past
  // len = 5, and ends the walk.
  size_t at = reinterpret_cast<const unsigned char *>(a) -
              static_cast<const unsigned char *>(data) + NLA_ALIGN(a->nla_len);
  if (at >= len) return nullptr;
  return first(static_cast<const unsigned char *>(data) + at, len - at);
}

bool parse(const void *data, size_t len, const nlattr **tb, int max) {
  for (int i = 0; i <= max; ++i) tb[i] = nullptr;
  for (const nlattr *a = first(data, len); a; a = next(a, data, len)) {
    // Masks off the nested and byte-order flags, which share the field with the type.
    int type = a->nla_type & NLA_TYPE_MASK;
    // Types above max, such as those a newer kernel adds, are skipped, so tb needs max + 1 entries
    // and no more.
    if (type <= max) tb[type] = a;
  }
  return true;
}

bool parse_msg(const nlmsghdr *msg, size_t hlen, const nlattr **tb, int max) {
  size_t off = NLMSG_HDRLEN + NLMSG_ALIGN(hlen);
  // On false tb is left unwritten, so its entries must not be read.
  if (msg->nlmsg_len < off) return false;
  return parse(reinterpret_cast<const unsigned char *>(msg) + off, msg->nlmsg_len - off, tb, max);
}

bool parse_nested(const nlattr *nest, const nlattr **tb, int max) {
  return nest && parse(payload(nest), payload_len(nest), tb, max);
}

namespace {
bool get(const nlattr *a, void *v, size_t n) {
  if (!a || payload_len(a) != n) return false;
  // Copied rather than read in place: attributes are aligned to 4 bytes only, too little for a
  // 64-bit load on some machines.
  memcpy(v, payload(a), n);
  return true;
}
}  // namespace

bool get_u8(const nlattr *a, uint8_t *v) { return get(a, v, 1); }
bool get_u16(const nlattr *a, uint16_t *v) { return get(a, v, 2); }
bool get_u32(const nlattr *a, uint32_t *v) { return get(a, v, 4); }
bool get_u64(const nlattr *a, uint64_t *v) { return get(a, v, 8); }

// ---- Exchanges --------------------------------------------------------------

Socket::~Socket() {
  if (fd_ >= 0) close(fd_);
  free(buf_);
}

int Socket::open(int protocol) {
  if (fd_ >= 0) return 0;
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd < 0) return -errno;
  // Errors need not echo the whole request back.
  int one = 1;
  setsockopt(fd, SOL_NETLINK, NETLINK_CAP_ACK, &one, sizeof one);
  // The kernel's own words with an error (kernel_message).
  setsockopt(fd, SOL_NETLINK, NETLINK_EXT_ACK, &one, sizeof one);
  // A port id of 0 lets the kernel choose a unique one at bind.
  sockaddr_nl local = {};
  local.nl_family = AF_NETLINK;
  if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
    // Saved first, since close() may change errno.
    int err = errno;
    close(fd);
    return -err;
  }
  fd_ = fd;
  return 0;
}

int Socket::receive() {
  for (;;) {
    if (!buf_) {
      // Never 0, or the doubling below would not end.
      cap_ = first_ < NLMSG_HDRLEN ? NLMSG_HDRLEN : first_;
      buf_ = static_cast<unsigned char *>(malloc(cap_));
      if (!buf_) return -ENOMEM;
    }
    // Learns the datagram's size first: one too large for the buffer is
    // read again into a larger one, never cut.
    ssize_t n = recv(fd_, buf_, cap_, MSG_PEEK | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;  // ENOBUFS: the kernel dropped messages
    if (static_cast<size_t>(n) > cap_) {
      if (static_cast<size_t>(n) > kMaxBuffer) return -EMSGSIZE;
      // Doubles until the datagram fits: from 16384, one of 40000 bytes leads to 65536.
      size_t cap = cap_;
      while (cap < static_cast<size_t>(n)) cap *= 2;
      // On failure the old buffer stays valid and still belongs to the socket.
      auto *b = static_cast<unsigned char *>(realloc(buf_, cap));
      if (!b) return -ENOMEM;
      buf_ = b;
      cap_ = cap;
    }
    sockaddr_nl from = {};
    iovec iov = {buf_, cap_};
    msghdr mh = {};
    mh.msg_name = &from;
    mh.msg_namelen = sizeof from;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    // The peek left the datagram queued; this read takes it off and tells who sent it.
    n = recvmsg(fd_, &mh, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (mh.msg_flags & MSG_TRUNC) return -EMSGSIZE;
    // Only the kernel answers requests; anything else is dropped.
    if (mh.msg_namelen != sizeof from || from.nl_family != AF_NETLINK || from.nl_pid != 0) continue;
    return static_cast<int>(n);
  }
}

int Socket::exchange(Msg &m, bool dump, Callback each, void *ctx) {
  // Cleared before the first early return, so that a failure here never shows an older error's
  // text.
  g_kernel_message[0] = '\0';
  if (fd_ < 0) return -EBADF;
  if (m.overflowed()) return -EMSGSIZE;
  nlmsghdr *h = m.hdr();
  h->nlmsg_flags |= NLM_F_REQUEST | (dump ? NLM_F_DUMP : NLM_F_ACK);
  h->nlmsg_seq = ++seq_;
  h->nlmsg_pid = 0;
  sockaddr_nl kernel = {};
  kernel.nl_family = AF_NETLINK;
  ssize_t sent;
  while ((sent = sendto(fd_, h, h->nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel),
                        sizeof kernel)) < 0 &&
         errno == EINTR) {
  }
  if (sent < 0) return -errno;
  if (static_cast<size_t>(sent) != h->nlmsg_len) return -EIO;
  bool interrupted = false;
  for (;;) {
    int n = receive();
    if (n < 0) return n;
    int left = n;  // signed: an unpadded last message takes it below 0
    // NLMSG_NEXT takes off the padded length: a last message of 21 bytes counts as 24 and leaves
    // -3.
    for (auto *r = reinterpret_cast<const nlmsghdr *>(buf_); left > 0; r = NLMSG_NEXT(r, left)) {
      if (!NLMSG_OK(r, left)) return -EBADMSG;
      if (r->nlmsg_seq != seq_) continue;  // an answer to an earlier request
      if (r->nlmsg_flags & NLM_F_DUMP_INTR) interrupted = true;
      switch (r->nlmsg_type) {
        case NLMSG_NOOP:
          continue;
        case NLMSG_OVERRUN:
          return -ENOBUFS;
        case NLMSG_ERROR: {
          if (r->nlmsg_len < NLMSG_LENGTH(sizeof(int))) return -EBADMSG;
          int err = static_cast<const nlmsgerr *>(NLMSG_DATA(r))->error;
          if (err > 0) return -EBADMSG;
          // With NETLINK_CAP_ACK the request echoed is its header alone.
          if (err < 0) keep_message(r, sizeof(nlmsgerr));
          // An error of 0 is the acknowledgement that ends a plain request; its replies, if any,
          // went to the callback before it.
          if (err < 0 || !dump) return err;
          continue;  // an acknowledgement inside a dump
        }
        case NLMSG_DONE: {
          if (!dump) return -EBADMSG;
          int err = 0;
          if (r->nlmsg_len >= NLMSG_LENGTH(sizeof(int))) memcpy(&err, NLMSG_DATA(r), sizeof err);
          if (err > 0) return -EBADMSG;
          if (err < 0) keep_message(r, sizeof err);
          // An interrupted dump is reported only at its end, when the callback has already had
          // every message; the caller has to discard what it gathered.
          return err < 0 ? err : interrupted ? -EINTR : 0;
        }
        default:
          if (each) {
            int r2 = each(r, ctx);
            // Stops at once, leaving the rest of the answer queued; the sequence check above skips
            // it in a later exchange.
            if (r2 < 0) return r2;
          }
      }
    }
  }
}

int Socket::request(Msg &m, Callback each, void *ctx) { return exchange(m, false, each, ctx); }

int Socket::dump(Msg &m, Callback each, void *ctx) { return exchange(m, true, each, ctx); }

// ---- Generic netlink ----------------------------------------------------------

namespace {
// ctx is the caller's uint16_t, written only when the reply holds an id of exactly two bytes.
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
  // Catches a request acknowledged without any family reply: the callback never ran and the id is
  // still 0.
  if (r == 0 && *id == 0) return -EBADMSG;
  return r;
}

}  // namespace qvnl
