# The test bed itself: the kernel, its modules, the oracles, the keyboard's
# LEDs and the tool in the guest, with the simulator behind it.

test_kernel_is_the_one_booted() {
  expect_eq "$(cat /bed/kernel)" "$(uname -r)" "kernel release"
  expect_eq "$(cat /bed/processors)" "$(grep -c '^processor' /proc/cpuinfo)" "processors"
}

test_every_module_loads() {
  while read -r module; do
    check "modprobe $module" modprobe "$module"
    name=$(echo "$module" | tr - _)
    # (one built into this kernel may have no /sys/module entry)
    grep -q "/$module\.ko\$" "/lib/modules/$(uname -r)/modules.builtin" ||
      [ -d "/sys/module/$name" ] || fail "$module: no /sys/module/$name after modprobe"
  done </bed/modules
  expect_match "$(lsmod)" '^veth ' "lsmod"
}

test_modules_left_loaded_are_unloaded() {
  # The runner unloads what the previous test loaded.
  [ ! -d /sys/module/veth ] || fail "veth is still loaded"
  [ ! -d /sys/module/ledtrig_timer ] || fail "ledtrig-timer is still loaded"
}

test_veth_pair_between_namespaces_pings() {
  veth_pair bed0 a bed1 b 10.99.0.1/24 10.99.0.2/24
  check "ping from a to b" in_ns a ping -c 3 -i 0.2 -W 5 10.99.0.2
  run in_ns b ip -j -s link show bed1
  expect_status 0
  received=$(json_get "$out" '.[0].stats64.rx.packets')
  [ "$received" -ge 3 ] || fail "bed1 received $received packets, expected 3 or more"
}

test_tcp_between_namespaces() {
  veth_pair bed0 a bed1 b 10.99.0.1/24 10.99.0.2/24
  in_ns b nc -l -p 5001 >"$T/received" &
  wait_until 5 in_ns b sh -c 'ss -Hltn | grep -q ":5001 "' || fail "no listener on port 5001"
  echo hello | in_ns a nc -w 2 10.99.0.2 5001
  wait
  expect_eq hello "$(cat "$T/received")" "what arrived"
}

test_tap_device_is_made() {
  # /dev/net/tun is there before tun is loaded; opening it loads it.
  check "ip tuntap add" ip tuntap add dev bedtap0 mode tap
  expect_eq tun "$(ethtool -i bedtap0 | sed -n 's/^driver: //p')" "driver"
}

test_oracles_answer() {
  ip link add bedd0 type dummy || die "no dummy link"
  expect_eq bedd0 "$(ip -j link show bedd0 | jq -r '.[0].ifname')" "ip -j link"
  check "tc qdisc add clsact" tc qdisc add dev bedd0 clsact
  check "tc filter add matchall" tc filter add dev bedd0 ingress matchall action pass
  expect_eq matchall "$(tc -j filter show dev bedd0 ingress | jq -r '.[0].kind')" "tc -j filter show"
  run ethtool -i bedd0
  expect_match "$out" '^driver: dummy$' "ethtool -i"
  check "nft add table" nft add table inet bed
  expect_eq bed "$(nft -j list ruleset | jq -r '.nftables[] | select(.table) | .table.name')" \
    "nft -j list ruleset"
  check "conntrack -L" conntrack -L
  expect_eq 0 "$(sysctl -n net.ipv6.conf.all.disable_ipv6)" "sysctl"
}

test_keyboard_leds_follow_their_keys_at_first() {
  for name in capslock numlock scrolllock; do
    led=$(ls -d /sys/class/leds/input*::"$name" | head -n 1)
    expect_match "$(cat "$led/trigger")" "\\[kbd-$name\\]" "$name's trigger"
    echo none >"$led/trigger"
  done
}

test_keyboard_leds_have_triggers() {
  for name in capslock numlock scrolllock; do
    led=$(ls -d /sys/class/leds/input*::"$name" 2>/dev/null | head -n 1)
    [ -n "$led" ] || { fail "no LED class device input*::$name"; continue; }
    [ -w "$led/trigger" ] || fail "$led has no trigger file"
  done
  led=$(ls -d /sys/class/leds/input*::capslock | head -n 1)
  check "modprobe ledtrig-timer" modprobe ledtrig-timer
  expect_match "$(cat "$led/trigger")" '(^| )timer( |$)' "triggers offered"
  echo timer >"$led/trigger"
  expect_match "$(cat "$led/trigger")" '\[timer\]' "trigger chosen"
  [ -e "$led/delay_on" ] || fail "a timer LED without delay_on"
  for module in ledtrig-heartbeat ledtrig-netdev ledtrig-default-on nand; do
    check "modprobe $module" modprobe "$module"
  done
  triggers=$(tr ' ' '\n' <"$led/trigger" | tr -d '[]')
  for trigger in none timer heartbeat netdev default-on nand-disk disk-activity; do
    expect_match "$triggers" "^$trigger\$" "trigger $trigger offered"
  done
}

test_unprivileged_user_lacks_net_admin() {
  expect_eq "$NOBODY" "$(as_user id -u)" "uid"
  expect_eq 0000000000000000 "$(as_user sed -n 's/^CapEff:[[:space:]]*//p' /proc/self/status)" "effective capabilities"
  run as_user ip link add bedd1 type dummy
  expect_ne 0 "$status" "ip link add as nobody"
  expect_match "$err" 'Operation not permitted' "its error"
  run as_user ip -j link show lo
  expect_status 0
}

test_led_triggers_are_back_as_at_boot() {
  led=$(ls -d /sys/class/leds/input*::capslock | head -n 1)
  expect_match "$(cat "$led/trigger")" '\[kbd-capslock\]' "capslock's trigger"
}

test_tool_with_the_simulator() {
  qv_sim eth -X 2
  expect_status 0
  expect_eq "port=2
Status=1" "$out"
  qv_sim -j eth -X 2
  expect_json_valid "$out"
}

test_cleanup_of_a_test() {
  ip netns add bed_left
  ip link add bedd2 type dummy
  # the next test checks that the runner removed them
}

test_cleanup_was_done() {
  [ ! -e /run/netns/bed_left ] || fail "namespace bed_left still there"
  ! ip link show bedd2 >/dev/null 2>&1 || fail "link bedd2 still there"
}
