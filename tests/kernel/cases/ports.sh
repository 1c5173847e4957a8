# Switch ports over the Linux backend: a veth pair (ports 1 and 2) and a tap
# device (port 3), checked with ip and ethtool.

setup() {
  veth_pair bp0 - bp1 -
  modprobe tun || die "no tun module"
  ip tuntap add dev bt0 mode tap || die "no tap device"
  config <<END
port 1 bp0
port 2 bp1
port 3 bt0
END
}

flags() { ip -j link show "$1" | jq -r '.[0].flags[]'; }

test_link_state_follows_admin_state_and_carrier() {
  qv -j eth -E 1
  expect_eq 0 "$(json_get "$out" '.[0].link_state')" "both ends up"
  ip link set bp0 down
  qv -j eth -E 1
  expect_eq 1 "$(json_get "$out" '.[0].link_state')" "after ip link set bp0 down"
  ip link set bp0 up
  ip link set bp1 down
  qv eth -E 1
  expect_eq "portid = 1
status = 0
 Port number 1 link status is down" "$out" "after the peer went down (no carrier)"
  expect_match "$(flags bp0)" '^NO-CARRIER$' "ip sees no carrier"
  ip link set bp1 up
  wait_until 5 sh -c "ip -j link show bp0 | jq -e '.[0].operstate == \"UP\"'"
  qv eth -E 1
  expect_match "$out" 'link status is up$' "carrier back"
}

test_settings_of_admin_state_are_seen_by_ip() {
  for row in "-L 1 0:down" "-L 1 1:up" "-H 2 Disabled:down" "-H 2 enabled:up" \
    "--set_portstatus portid=1 status=disable:down" "--set_linkstatus portid=1 status=Enabled:up"; do
    words=${row%:*}
    want=${row##*:}
    # shellcheck disable=SC2086
    qv eth $words
    expect_status 0 "eth $words"
    port=$(echo "$words" | sed 's/.*portid=\([0-9]*\).*/\1/; s/^-[LH] \([0-9]*\) .*/\1/')
    ifname=$([ "$port" = 1 ] && echo bp0 || echo bp1)
    got=down
    flags "$ifname" | grep -qx UP && got=up
    expect_eq "$want" "$got" "ip -j link after eth $words"
    qv -j eth -X "$port"
    expect_eq "$([ "$want" = up ] && echo 1 || echo 0)" "$(json_get "$out" '.[0].port_status')" \
      "eth -X $port after eth $words"
  done
}

test_speed_and_duplex_as_ethtool_reports_them() {
  for port in 1 3; do
    ifname=$([ "$port" = 1 ] && echo bp0 || echo bt0)
    speed=$(ethtool "$ifname" | sed -n 's/^\tSpeed: \([0-9]*\)Mb\/s$/\1/p')
    duplex=$(ethtool "$ifname" | sed -n 's/^\tDuplex: //p')
    qv eth -Y "$port"
    expect_eq "port=$port
Speed=$speed" "$out" "eth -Y $port"
    qv eth -Z "$port"
    expect_eq "port=$port
Duplex Mode = $duplex Duplex Mode" "$out" "eth -Z $port"
  done
}

test_a_tap_takes_speed_and_duplex_with_autonegotiation_off() {
  check "ethtool -s bt0 autoneg on" ethtool -s bt0 speed 1000 duplex full autoneg on
  for row in "-N 3 100:100Mb/s:Full" "-O 3 half:100Mb/s:Half" "-N 3 10:10Mb/s:Half" \
    "--set_duplex portid=3 mode=Full:10Mb/s:Full" "--set_rate portid=3 rate=1000:1000Mb/s:Full"; do
    words=${row%%:*}
    rest=${row#*:}
    # shellcheck disable=SC2086
    qv eth $words
    expect_status 0 "eth $words"
    run ethtool bt0
    expect_match "$out" "^	Speed: ${rest%:*}$" "speed after eth $words"
    expect_match "$out" "^	Duplex: ${rest#*:}$" "duplex after eth $words"
    expect_match "$out" "^	Auto-negotiation: off$" "autonegotiation after eth $words"
  done
}

test_a_veth_refuses_speed_and_duplex_with_the_kernels_error() {
  before=$(ethtool bp0)
  qv eth -N 1 100
  expect_status "$(errno_status EOPNOTSUPP)" "eth -N 1 100 (EOPNOTSUPP)"
  expect_eq "status failed
Invalid Command " "$out" "eth -N 1 100"
  says_why "bp0: (Operation not supported|Not supported) \\(speed\\).*" qv eth -N 1 100
  qv -j eth -O 1 half
  expect_eq "-$(errno EOPNOTSUPP)" "$(json_get "$out" '.[0].result')" "eth -O 1 half"
  says_why "bp0: (Operation not supported|Not supported) \\(duplex\\).*" qv eth -O 1 half
  expect_eq "$before" "$(ethtool bp0)" "ethtool bp0 unchanged"
}

test_port_ids_of_mapped_interfaces() {
  qv eth -B bp1
  expect_eq "interface name = bp1
PortId=2" "$out" "eth -B bp1"
  qv -j eth -B bt0
  expect_eq 3 "$(json_get "$out" '.[0].port_id')" "eth -B bt0"
}

test_as_nobody_settings_fail_with_eperm_and_queries_work() {
  ip link set bp0 up
  check "ethtool -s bt0" ethtool -s bt0 speed 1000 duplex full
  links=$(ip -j link show)
  settings=$(ethtool bt0)
  for words in "-L 1 0" "-H 1 Disabled" "-N 3 10" "-O 3 half"; do
    # shellcheck disable=SC2086
    qv_user -j eth $words
    expect_eq -1 "$(json_get "$out" '.[0].result')" "eth $words as nobody (EPERM)"
    # shellcheck disable=SC2086
    says_why "b[pt][0-9]: Operation not permitted .*" qv_user eth $words
  done
  expect_eq "$links" "$(ip -j link show)" "links unchanged"
  expect_eq "$settings" "$(ethtool bt0)" "tap settings unchanged"
  for words in "-E 1" "-X 1" "-Y 3" "-Z 3" "-J 1"; do
    # shellcheck disable=SC2086
    qv_user -j eth $words
    expect_eq 0 "$(json_get "$out" '.[0].result')" "eth $words as nobody"
  done
}
