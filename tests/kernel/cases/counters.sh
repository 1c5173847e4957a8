# Traffic counters over the Linux backend: real pings of chosen sizes between
# two namespaces, compared with ip -s -j link and ethtool's standard groups.
# bc0 (port 1) stays in the first namespace, its peer bc1 is in namespace b.

setup() {
  veth_pair bc0 - bc1 b 10.98.0.1/24 10.98.0.2/24
  sysctl -qw net.ipv6.conf.bc0.disable_ipv6=1
  in_ns b sysctl -qw net.ipv6.conf.bc1.disable_ipv6=1
  config <<END
port 1 bc0
END
}

# A field of the tool's JSON record for port 1.
field() { json_get "$rmon" ".[0].$1"; }

test_counters_match_the_kernel_after_pings() {
  for size in 56 200 1400; do
    check "ping -s $size" ping -q -c 4 -i 0.2 -s "$size" -W 5 10.98.0.2
  done
  qv -j eth -J 1
  rmon=$out
  expect_eq 0 "$(field result)" "result"
  stats=$(ip -s -j link show bc0)
  expect_eq "$(json_get "$stats" '.[0].stats64.rx.bytes')" "$(field rx_bytes)" "rx_bytes"
  expect_eq "$(json_get "$stats" '.[0].stats64.tx.bytes')" "$(field tx_bytes)" "tx_bytes"
  expect_eq "$(json_get "$stats" '.[0].stats64.rx.packets')" "$(field rx_packets)" "rx_packets"
  expect_eq "$(json_get "$stats" '.[0].stats64.rx.multicast')" "$(field multicast_packets)" \
    "multicast_packets"
  expect_eq "$(json_get "$stats" '.[0].stats64.rx.dropped + .[0].stats64.rx.missed')" \
    "$(field drop_events)" "drop_events"
  rx=$(field rx_packets)
  [ "$rx" -ge 12 ] || fail "rx_packets $rx, expected the 12 replies at least"
  # The standard groups; a counter the device does not keep is 0.
  groups=$(ethtool --json -S bc0 --groups eth-mac rmon)
  expect_eq "$(json_get "$groups" '.[0]["eth-mac"].BroadcastFramesReceivedOK // 0')" \
    "$(field broadcast_packets)" "broadcast_packets"
  expect_eq "$(json_get "$groups" '.[0].rmon.undersize_pkts // 0')" "$(field undersize_packets)" \
    "undersize_packets"
  expect_eq "$(json_get "$groups" '.[0].rmon.oversize_pkts // 0')" "$(field oversize_packets)" \
    "oversize_packets"
  for bucket in packets64_bytes packets65to127_bytes packets128to255_bytes packets256to511_bytes \
    packets512to1023_bytes packets1024to1518_bytes crc_errored_packets; do
    expect_eq 0 "$(field "$bucket")" "$bucket (a veth keeps no such counter)"
  done
}

test_counters_grow_by_the_traffic_sent() {
  qv -j eth -J 1
  rmon=$out
  tx0=$(field tx_bytes)
  check "ping" ping -q -c 5 -i 0.2 -s 500 -W 5 10.98.0.2
  qv -j eth -J 1
  rmon=$out
  # 5 requests of 500 + 8 + 20 + 14 bytes, and perhaps an ARP exchange.
  grown=$(($(field tx_bytes) - tx0))
  [ "$grown" -ge 2710 ] && [ "$grown" -le 2800 ] || fail "tx_bytes grew by $grown, expected 2710"
}

test_plain_lines_as_the_tool_prints_them() {
  qv eth -J 1
  expect_status 0
  expect_match "$out" '^Recieved Bytes=[0-9]+$' "received bytes line"
  expect_match "$out" '^Packets1024to1518Bytes=0$' "last line"
  expect_eq 17 "$(printf '%s\n' "$out" | wc -l)" "empty line, echo and 15 counters"
}
