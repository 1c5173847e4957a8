// The Linux backend's netlink exchanges against arbitrary replies: every
// socket the backend opens is one end of a socket pair whose other end
// holds the input's datagrams for that protocol, then ends (a read past
// them finds no more). The input is a list of records:
//   byte 0: bit 0 the protocol (0 rtnetlink, 1 generic netlink); bit 3 set:
//           the first message's sequence number is made that of the k-th
//           request (bits 1-2) from the socket's opening, else kept
//   bytes 1-2: the datagram's length (little-endian), then the datagram.
// Each run makes the port queries and settings, the counters' and a dump;
// whatever they return, nothing is read outside a datagram.
#include "netlink.h"

#include <errno.h>
#include <linux/ethtool.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "ethtool.h"
#include "link.h"

namespace {

struct Datagram {
  int protocol;
  uint32_t k;
  bool patch;
  std::vector<unsigned char> bytes;
};

std::vector<Datagram> g_input;
std::vector<int> g_peers;

int open_fake(int protocol, void *) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -errno;
  uint32_t base = qvnl::next_seq();
  for (Datagram &d : g_input) {
    if ((d.protocol == 1) != (protocol == NETLINK_GENERIC)) continue;
    if (d.patch && d.bytes.size() >= sizeof(nlmsghdr)) {
      uint32_t seq = base + d.k;
      memcpy(d.bytes.data() + offsetof(nlmsghdr, nlmsg_seq), &seq, sizeof seq);
    }
    send(sv[1], d.bytes.data(), d.bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  shutdown(sv[1], SHUT_WR);
  g_peers.push_back(sv[1]);  // takes the requests until the run ends
  return sv[0];
}

int count(const nlmsghdr *, void *ctx) {
  ++*static_cast<int *>(ctx);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
  g_input.clear();
  while (size >= 3) {
    Datagram d;
    d.protocol = data[0] & 1;
    d.k = (data[0] >> 1) & 3;
    d.patch = (data[0] & 8) != 0;
    size_t len = data[1] | static_cast<size_t>(data[2]) << 8;
    data += 3;
    size -= 3;
    if (len > size) len = size;
    d.bytes.assign(data, data + len);
    data += len;
    size -= len;
    g_input.push_back(std::move(d));
  }
  qvethtool::forget_family();
  qvnl::set_opener(open_fake, nullptr);
  qvlink::Link link;
  qvlink::get("lan1", true, &link);
  qvlink::get("lan1", false, &link);
  qvlink::set_up("lan1", true);
  qvethtool::Link modes;
  qvethtool::get_link("lan1", &modes);
  qvethtool::set_link("lan1", 100, DUPLEX_FULL);
  qvethtool::Stats stats;
  qvethtool::get_stats("lan1", &stats);
  qvnl::Socket *s;
  if (qvnl::shared(NETLINK_ROUTE, &s) == 0) {
    qvnl::Msg m(RTM_GETLINK, 0);
    m.put_header(sizeof(ifinfomsg));
    int n = 0;
    s->dump(m, count, &n);
  }
  qvnl::set_opener(nullptr, nullptr);  // closes the backend's ends
  for (int fd : g_peers) close(fd);
  g_peers.clear();
  return 0;
}
