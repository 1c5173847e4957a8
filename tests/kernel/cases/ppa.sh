# Acceleration: quorvel eth's ppa commands over the backend's nf_tables
# flowtable, seen by nft --json, and a TCP flow through a router namespace
# seen offloaded by conntrack.

setup() {
  config </dev/null
}

ruleset() { nft -j list ruleset; }
# The devices of the backend's flowtable, one a line, sorted.
devices() {
  ruleset | jq -r '.nftables[] | select(.flowtable.table == "quorvel") | .flowtable.dev // [] |
    if type == "string" then . else .[] end' | sort | tr '\n' ' '
}
# The names in the backend's set $1 (lan or wan).
side() {
  ruleset | jq -r --arg s "$1" '.nftables[] | select(.set.table == "quorvel" and .set.name == $s) |
    .set.elem // [] | .[]' | sort | tr '\n' ' '
}
# The sets whose flows the forward chain hands to the flowtable.
enabled() {
  ruleset | jq -r '.nftables[] | select(.rule.table == "quorvel" and .rule.chain == "forward") |
    select(any(.rule.expr[]; .flow.op == "add")) | .rule.expr[] |
    select(.match.left.meta.key == "iifname") | .match.right' | tr '\n' ' '
}
tables() { ruleset | jq -r '.nftables[] | .table.name // empty' | sort | tr '\n' ' '; }

test_each_command_seen_in_the_ruleset() {
  ip link add vlan0 type veth peer name vlan1
  ip link add vwan0 type veth peer name vwan1
  nft add table inet other
  qv eth -S 1
  expect_status 0 "init"
  expect_eq "system defaults 
PPA INIT SUCCESS" "$out"
  expect_eq "other quorvel " "$(tables)" "tables"
  expect_eq "" "$(devices)" "devices after init"
  expect_eq "@lan @wan " "$(enabled)" "sides after init"
  flowtable=$(ruleset | jq -c '.nftables[] | select(.flowtable.table == "quorvel") | .flowtable')
  expect_eq '"ingress" "ft"' "$(json_get "$flowtable" '.hook, .name' | sed 's/.*/"&"/' | tr '\n' ' ' | sed 's/ $//')" "flowtable"

  qv eth -R vlan0 lan
  expect_status 0 "attach lan"
  expect_eq "Interface vlan0 add to PPA successfully.." "$out"
  qv eth -R vwan0 wan
  expect_eq "vlan0 vwan0 " "$(devices)" "devices"
  expect_eq "vlan0 |vwan0 " "$(side lan)|$(side wan)" "sides"
  qv eth -R vlan1 wan -R vlan1 lan
  expect_status 0 "moved to the LAN side"
  expect_eq "vlan0 vlan1 |vwan0 " "$(side lan)|$(side wan)" "sides after a move"

  qv eth -T 0 1
  expect_status 0 "WAN only"
  expect_eq "@wan " "$(enabled)" "-T 0 1"
  qv eth --ppa_enable LANstatus=enable WANstatus=disable
  expect_eq "@lan " "$(enabled)" "LAN only"
  qv eth -T 0 0
  expect_eq "" "$(enabled)" "-T 0 0"
  qv eth -T 2 1
  expect_status 234 "-T 2 1 (-EINVAL)"
  says_why "acceleration: Invalid argument \\(enable is 0 or 1\\)" qv eth -T 2 1
  expect_eq "" "$(enabled)" "after a refused -T"
  qv eth -T 1 1
  expect_eq "@lan @wan " "$(enabled)" "-T 1 1"

  qv eth -G vlan1 wan
  expect_status 254 "detach from the wrong side (-ENOENT)"
  says_why "vlan1: not attached on the wan side, or acceleration not started \\(eth -S 1\\)" \
    qv eth -G vlan1 wan
  expect_eq "vlan0 vlan1 vwan0 " "$(devices)" "devices after a refused detach"
  qv eth -G vlan1 lan
  expect_status 0 "detach"
  expect_eq "Interface vlan1 deleted successfully" "$out"
  expect_eq "vlan0 vwan0 " "$(devices)" "devices after detach"
  expect_eq "vlan0 |vwan0 " "$(side lan)|$(side wan)" "sides after detach"

  qv eth -S 1
  expect_eq "" "$(devices)" "a second init starts afresh"
  qv eth -P 1
  expect_status 0 "uninit"
  expect_eq "PPA EXIT SUCCESS" "$out"
  expect_eq "other " "$(tables)" "tables after uninit"
  qv eth -P 1
  expect_status 0 "uninit when stopped"
  expect_eq "other " "$(tables)" "tables after a second uninit"
  qv eth -R vlan0 lan
  expect_status 254 "attach when stopped"
  says_why "acceleration not started \\(eth -S 1\\)" qv eth -R vlan0 lan
}

test_names_that_could_change_a_rule_are_refused() {
  qv eth -S 1
  for name in 'q"x' 'q}x' 'q;x' 'q\x' 'q{x' "q'x"; do
    ip link add "$name" type dummy || die "ip link add $name"
    qv eth -R "$name" lan
    expect_eq "Interface $name add to PPA failed" "$(printf '%s\n' "$out" | head -n 1)" "attach $name"
    expect_status 234 "attach $name (-EINVAL)"
    says_why "acceleration: Invalid argument \\(interface name\\)" qv eth -R "$name" lan
  done
  expect_eq "" "$(devices)" "devices"
  expect_eq "" "$(side lan)" "LAN side"
}

test_the_configured_nft_program_is_run() {
  ip link add vlan0 type veth peer name vlan1
  config <<END
nft /nonexistent/nft
END
  qv eth -S 1
  expect_status 254 "a missing nft (-ENOENT)"
  says_why "/nonexistent/nft: No such file or directory" qv eth -S 1
  expect_eq "" "$(tables)" "tables"
  config <<END
offload on
END
  qv eth -S 1
  expect_status 0 "init with offload"
  expect_match "$(nft list flowtable inet quorvel ft)" '^[[:space:]]*flags offload$' "flags"
  qv eth -R vlan0 lan
  expect_status "$(errno_status EOPNOTSUPP)" "veth has no hardware offload (-EOPNOTSUPP)"
  says_why "acceleration: (Operation not supported|Not supported) \\(/usr/sbin/nft\\)" qv eth -R vlan0 lan
}

test_acceleration_file() {
  for name in eth0_1 eth0_2 eth1; do ip link add "$name" type dummy; done
  ip link add br0 type bridge
  cat >"$T/accel.cfg" <<END
# interfaces for acceleration
add_lan:eth0_1
add_lan:eth0_2 br0
add_base:br0
add_wan:eth1
END
  qv eth -F "$T/accel.cfg"
  expect_status 0
  expect_eq "" "$out" "output"
  expect_eq "br0 eth0_1 eth0_2 eth1 " "$(devices)" "devices"
  expect_eq "br0 eth0_1 eth0_2 |eth1 " "$(side lan)|$(side wan)" "sides"
  expect_eq "@lan @wan " "$(enabled)" "sides enabled"
}

# A client, a router and a server namespace: 10.11.0.0/24 on the router's
# LAN side (vr0), 10.12.0.0/24 on its WAN side (vr1).
router() {
  veth_pair vc0 client vr0 router 10.11.0.2/24 10.11.0.1/24
  veth_pair vr1 router vs0 server 10.12.0.1/24 10.12.0.2/24
  in_ns client ip route add default via 10.11.0.1
  in_ns server ip route add default via 10.12.0.1
  in_ns router sysctl -qw net.ipv4.ip_forward=1
  # The router's own firewall keeps connection tracking on whatever the
  # backend's chain holds.
  in_ns router nft -f - <<END
table inet firewall {
	chain forward { type filter hook forward priority 10; ct state established counter; }
}
END
}

qv_router() {
  run ip netns exec router env LD_LIBRARY_PATH="$QUORVEL_LIB" \
    QUORVEL_LINUX_CONFIG="$QUORVEL_LINUX_CONFIG" "$QUORVEL" "$@"
}

# A TCP connection from the client to the server's port $1 that carries a
# line every tenth of a second; its conntrack entry in the router, once it
# has carried a few, in $T/flow.
flow() {
  sleep 60 | in_ns server nc -l -p "$1" >/dev/null 2>&1 &
  sleep 0.3
  (while :; do echo x; sleep 0.1; done) | in_ns client nc 10.12.0.2 "$1" >/dev/null 2>&1 &
  : >"$T/flow"
  wait_until 10 sh -c "ip netns exec router conntrack -L 2>/dev/null | grep -Eq 'dport=$1 .*(ASSURED|OFFLOAD)'" ||
    fail "no established flow to port $1"
  sleep 1
  in_ns router conntrack -L 2>/dev/null | grep "dport=$1 " >"$T/flow"
  cat "$T/flow"
}

offloaded() {
  flow "$1" >/dev/null
  expect_match "$(cat "$T/flow")" OFFLOAD "$2"
}

not_offloaded() {
  flow "$1" >/dev/null
  expect_match "$(cat "$T/flow")" ESTABLISHED "$2"
  ! grep -q OFFLOAD "$T/flow" || fail "$2: offloaded: $(cat "$T/flow")"
}

test_a_forwarded_flow_is_offloaded() {
  router
  qv_router eth -S 1
  expect_status 0 "init"
  qv_router eth -R vr0 lan -R vr1 wan -T 1 1
  expect_status 0 "attach and enable"
  offloaded 5001 "a flow after -T 1 1"
  qv_router eth -T 1 0
  offloaded 5002 "a flow from the LAN side with -T 1 0"
  qv_router eth -T 0 1
  not_offloaded 5003 "a flow from the LAN side with -T 0 1"
  qv_router eth -T 0 0
  not_offloaded 5004 "a flow with -T 0 0"
  qv_router eth -T 1 1 -P 1
  expect_status 0 "uninit"
  not_offloaded 5005 "a flow after -P 1"
}

test_detach_after_the_interface_was_made_again() {
  ip tuntap add qvtap0 mode tap || die "ip tuntap add"
  qv eth -S 1
  expect_status 0 "init"
  qv eth -R qvtap0 LAN
  expect_status 0 "attach"
  expect_eq "qvtap0 " "$(devices)" "devices"
  # The kernel takes the device out of the flowtable as it goes.
  ip link delete qvtap0
  ip tuntap add qvtap0 mode tap || die "ip tuntap add again"
  expect_eq "" "$(devices)" "devices after the interface was made again"
  qv eth -G qvtap0 LAN
  expect_status 0 "detach"
  expect_eq "Interface qvtap0 deleted successfully" "$out" "stdout"
  expect_eq "" "$err" "stderr"
  expect_eq "|" "$(side lan)|$(devices)" "the name and devices left"
  # Not attached any more: -ENOENT, and nft's answer said once.
  qv eth -G qvtap0 LAN
  expect_status 254 "detaching again"
  expect_eq 1 "$(printf '%s\n' "$err" | grep -c 'quorvel-linux: nft: ')" "nft's error lines"
}

test_nfts_status_is_read_where_sigchld_is_ignored() {
  # A caller that ignores SIGCHLD (a daemon linking the libraries): the
  # kernel would reap nft itself. An ignored signal stays ignored across
  # exec, so the tool starts that way here.
  env --ignore-signal=CHLD true 2>/dev/null || skip "this env cannot start a program with SIGCHLD ignored"
  run env --ignore-signal=CHLD LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" eth -S 1
  expect_status 0 "init"
  expect_eq "quorvel " "$(tables)" "tables"
  run env --ignore-signal=CHLD LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" eth -G lo LAN
  expect_status 254 "a failure is still one (-ENOENT)"
}
