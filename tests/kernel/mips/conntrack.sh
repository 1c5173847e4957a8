#!/bin/sh
# The kernel bed's conntrack for the MIPS guest: "conntrack -L", the
# connection tracking table of this network namespace, from the kernel's
# own view of it (/proc/net/nf_conntrack) in conntrack's line format (the
# same fields without the leading family name and number). Asking for the
# table loads connection tracking, as conntrack's netlink request does.
if [ "$*" != -L ]; then
  echo "conntrack: only -L here" >&2
  exit 2
fi
[ -e /proc/net/nf_conntrack ] || modprobe -q nf_conntrack_netlink || exit 1
sed 's/^[a-z0-9]* *[0-9]* *//' /proc/net/nf_conntrack
