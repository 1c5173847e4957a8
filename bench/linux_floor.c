/* The floor of the Linux backend's benchmark: the same kernel exchanges as
 * the tool's, with nothing else (no configuration, no platform libraries),
 * dynamically linked like the tool.
 *
 *   linux_floor Y IF       ethtool LINKMODES_GET (after the family lookup)
 *   linux_floor J IF       RTM_GETLINK with IFLA_STATS64, ethtool STATS_GET
 *   linux_floor E IF       RTM_GETLINK without statistics
 *   linux_floor JB IF N    J, N times in one process (one socket each)
 *
 * Each answer is read once into one buffer; one line is printed per query.
 */
#include <linux/ethtool.h>
#include <linux/ethtool_netlink.h>
#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* Times bare netlink queries by building a request, sending it and picking one value out of the
   reply. A query fills a struct req with start and put, passes it to ask, and searches the answer
   with find. Replies land in this one static buffer, so a pointer from ask or find holds only
   until the next ask. open_sockets must succeed first, since the ethtool queries need both its
   generic socket and the family number it looks up. */
static unsigned char buf[16384];
static uint32_t seq;

/* Sent as it lies in memory: the attributes follow the header directly, and h.nlmsg_len is both
   the fill mark put appends at and the size ask sends. */
struct req {
  struct nlmsghdr h;
  unsigned char body[256];
};

/* Appends one attribute at the aligned end of the message. nla_len leaves out the padding while
   nlmsg_len includes it: after a 32-byte start, "eth0" with its NUL gives nla_len 9 and nlmsg_len
   44. A len of 0 makes a bare attribute, used for flags and for opening a nest. */
static void put(struct req *r, uint16_t type, const void *data, size_t len) {
  struct nlattr *a = (struct nlattr *)((unsigned char *)r + NLMSG_ALIGN(r->h.nlmsg_len));
  a->nla_type = type;
  a->nla_len = (uint16_t)(NLA_HDRLEN + len);
  if (len) memcpy((unsigned char *)a + NLA_HDRLEN, data, len);
  r->h.nlmsg_len = NLMSG_ALIGN(r->h.nlmsg_len) + NLA_ALIGN(a->nla_len);
}

/* Sends the request, reads its one reply: the reply or NULL. */
static struct nlmsghdr *ask(int fd, struct req *r) {
  r->h.nlmsg_flags |= NLM_F_REQUEST;
  r->h.nlmsg_seq = ++seq;
  if (send(fd, r, r->h.nlmsg_len, 0) < 0) return NULL;
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < (ssize_t)NLMSG_HDRLEN) return NULL;
    struct nlmsghdr *h = (struct nlmsghdr *)buf;
    /* A message with another sequence number answers some other request, so it is skipped and the
       wait goes on. */
    if (h->nlmsg_seq != seq) continue;
    return h->nlmsg_type == NLMSG_ERROR ? NULL : h;
  }
}

/* Walks the top-level attributes only. hlen is the size of the fixed header between the netlink
   header and the first attribute, so it must match the message kind: ifinfomsg for route replies,
   GENL_HDRLEN for generic ones. */
static struct nlattr *find(struct nlmsghdr *h, size_t hlen, uint16_t type) {
  unsigned char *p = (unsigned char *)h + NLMSG_HDRLEN + NLMSG_ALIGN(hlen);
  unsigned char *end = (unsigned char *)h + h->nlmsg_len;
  while (p + NLA_HDRLEN <= end) {
    struct nlattr *a = (struct nlattr *)p;
    /* A length below the attribute header's own could keep p from advancing, and one past the end
       would lead outside the message. */
    if (a->nla_len < NLA_HDRLEN || p + a->nla_len > end) break;
    /* The mask drops the nested and byte-order flag bits, which would otherwise spoil the
       comparison. */
    if ((a->nla_type & NLA_TYPE_MASK) == type) return a;
    p += NLA_ALIGN(a->nla_len);
  }
  return NULL;
}

static void start(struct req *r, uint16_t type, size_t hlen) {
  /* ask ORs into the flags and put leaves padding unwritten, so both count on this zeroing. */
  memset(r, 0, sizeof *r);
  r->h.nlmsg_len = NLMSG_LENGTH(hlen);
  r->h.nlmsg_type = type;
}

static int route_fd = -1, genl_fd = -1;
/* Zero until open_sockets(1) has run; ethtool_start uses it as the message type. */
static uint16_t family;

static int open_sockets(int genl) {
  route_fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (!genl) return route_fd < 0 ? -1 : 0;
  genl_fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_GENERIC);
  if (genl_fd < 0) return -1;
  struct req r;
  start(&r, GENL_ID_CTRL, GENL_HDRLEN);
  ((struct genlmsghdr *)NLMSG_DATA(&r.h))->cmd = CTRL_CMD_GETFAMILY;
  ((struct genlmsghdr *)NLMSG_DATA(&r.h))->version = 1;
  /* sizeof counts the terminating NUL, which goes into the attribute with the name. */
  put(&r, CTRL_ATTR_FAMILY_NAME, ETHTOOL_GENL_NAME, sizeof ETHTOOL_GENL_NAME);
  struct nlmsghdr *h = ask(genl_fd, &r);
  struct nlattr *a = h ? find(h, GENL_HDRLEN, CTRL_ATTR_FAMILY_ID) : NULL;
  if (!a) return -1;
  memcpy(&family, (unsigned char *)a + NLA_HDRLEN, 2);
  return 0;
}

static int getlink(const char *ifname, int stats) {
  struct req r;
  start(&r, RTM_GETLINK, sizeof(struct ifinfomsg));
  put(&r, IFLA_IFNAME, ifname, strlen(ifname) + 1);
  if (!stats) {
    /* Asks the kernel to leave the statistics out of its answer, so this query measures the
       exchange without them. */
    uint32_t mask = RTEXT_FILTER_SKIP_STATS;
    put(&r, IFLA_EXT_MASK, &mask, 4);
  }
  struct nlmsghdr *h = ask(route_fd, &r);
  if (!h) return -1;
  if (stats) {
    struct nlattr *a = find(h, sizeof(struct ifinfomsg), IFLA_STATS64);
    uint64_t rx = 0;
    /* Copied rather than read through a cast pointer, as attributes are aligned to 4 bytes only; a
       missing attribute prints 0. */
    if (a) memcpy(&rx, (unsigned char *)a + NLA_HDRLEN, 8);
    printf("rx_bytes=%llu\n", (unsigned long long)rx);
  } else {
    printf("flags=%u\n", ((struct ifinfomsg *)NLMSG_DATA(h))->ifi_flags);
  }
  return 0;
}

/* The request's header nest, then its command's own attributes. */
static void ethtool_start(struct req *r, uint8_t cmd, uint16_t header, const char *ifname) {
  start(r, family, GENL_HDRLEN);
  ((struct genlmsghdr *)NLMSG_DATA(&r->h))->cmd = cmd;
  ((struct genlmsghdr *)NLMSG_DATA(&r->h))->version = 1;
  /* The nest's offset is kept because its length is known only once its contents are in. With
     "eth0" the nest starts at 20 and the message ends at 36, so nla_len is patched from 4 to 16. */
  size_t nest = NLMSG_ALIGN(r->h.nlmsg_len);
  put(r, header | NLA_F_NESTED, NULL, 0);
  put(r, ETHTOOL_A_HEADER_DEV_NAME, ifname, strlen(ifname) + 1);
  ((struct nlattr *)((unsigned char *)r + nest))->nla_len = (uint16_t)(r->h.nlmsg_len - nest);
}

static int linkmodes(const char *ifname) {
  struct req r;
  ethtool_start(&r, ETHTOOL_MSG_LINKMODES_GET, ETHTOOL_A_LINKMODES_HEADER, ifname);
  struct nlmsghdr *h = ask(genl_fd, &r);
  struct nlattr *a = h ? find(h, GENL_HDRLEN, ETHTOOL_A_LINKMODES_SPEED) : NULL;
  uint32_t speed = 0;
  if (a) memcpy(&speed, (unsigned char *)a + NLA_HDRLEN, 4);
  /* The line is printed even without a reply, as speed=0; only the return value tells the two
     apart. */
  printf("speed=%u\n", speed);
  return h ? 0 : -1;
}

static int stats(const char *ifname) {
  struct req r;
  ethtool_start(&r, ETHTOOL_MSG_STATS_GET, ETHTOOL_A_STATS_HEADER, ifname);
  /* Opened after ethtool_start has closed the header nest, so the two lie side by side. For "eth0"
     it runs from 36 to 60: its own header, the flag, and two 8-byte attributes. */
  size_t nest = NLMSG_ALIGN(r.h.nlmsg_len);
  put(&r, ETHTOOL_A_STATS_GROUPS | NLA_F_NESTED, NULL, 0);
  /* Without a mask the bitset is a plain list of the wanted groups, so the value alone selects the
     MAC and RMON counters. */
  put(&r, ETHTOOL_A_BITSET_NOMASK, NULL, 0);
  uint32_t size = __ETHTOOL_STATS_CNT,
           value = (1u << ETHTOOL_STATS_ETH_MAC) | (1u << ETHTOOL_STATS_RMON);
  put(&r, ETHTOOL_A_BITSET_SIZE, &size, 4);
  put(&r, ETHTOOL_A_BITSET_VALUE, &value, 4);
  ((struct nlattr *)((unsigned char *)&r + nest))->nla_len = (uint16_t)(r.h.nlmsg_len - nest);
  struct nlmsghdr *h = ask(genl_fd, &r);
  printf("stats=%d\n", h ? 1 : 0);
  return 0; /* a device without standard statistics answers EOPNOTSUPP */
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: linux_floor Y|J|E|JB IF [N]\n");
    return 2;
  }
  const char *mode = argv[1], *ifname = argv[2];
  /* Stays -1 for an unknown mode, or for JB without a count, so those exit with 1 and print
     nothing. */
  int r = -1;
  if (!strcmp(mode, "Y")) {
    r = open_sockets(1) || linkmodes(ifname);
  } else if (!strcmp(mode, "E")) {
    r = open_sockets(0) || getlink(ifname, 0);
  } else if (!strcmp(mode, "J")) {
    /* || stops at the first step that returns nonzero and turns its result into 1, so a later
       query never runs after a failed one. */
    r = open_sockets(1) || getlink(ifname, 1) || stats(ifname);
  } else if (!strcmp(mode, "JB") && argc > 3) {
    int n = atoi(argv[3]);
    r = open_sockets(1);
    /* The sockets are opened once, outside the loop, so the repeats share them and the family
       lookup. A count of 0 asks nothing and succeeds. */
    for (int i = 0; r == 0 && i < n; ++i) r = getlink(ifname, 1) || stats(ifname);
  }
  return r == 0 ? 0 : 1;
}
