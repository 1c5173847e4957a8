# LEDs: quorvel led against the LED class files of the keyboard's LEDs,
# with the trigger modules loaded as a gateway's start-up would.

LED=/sys/class/leds/input0::capslock

setup() {
  config <<END
led 5 input0::capslock
led 7 input0::nosuchled
END
}

triggers() {
  for module in ledtrig-timer ledtrig-netdev ledtrig-heartbeat ledtrig-default-on; do
    modprobe "$module" || die "modprobe $module"
  done
}

selected() { grep -o '\[[^]]*\]' "$LED/trigger" | tr -d '[]'; }

# interval_about MS LABEL: the netdev interval shows MS, as the kernel
# shows it: in its clock's ticks, MS rounded up to one (126 for 100 at
# 24 Hz). One tick is at most what the shortest interval, 5, shows; the
# LED's interval is 5 afterwards.
interval_about() {
  got=$(cat "$LED/interval")
  echo 5 >"$LED/interval"
  tick=$(cat "$LED/interval")
  [ "$got" -ge "$1" ] && [ "$got" -lt $(($1 + tick)) ] ||
    fail "interval $2: $got, not $1 rounded up to a tick (at most $tick ms)"
}

test_every_trigger_type_reaches_the_led_files() {
  triggers
  ip link add vled0 type veth peer name vled1
  # quorvel led options | trigger | file=value ...
  while IFS='|' read -r words trigger files; do
    # shellcheck disable=SC2086
    qv led $words -L 5
    expect_status 0 "led $words"
    expect_eq "$trigger" "$(selected)" "trigger after led $words"
    for pair in $files; do
      if [ "${pair%%=*}" = interval ]; then
        interval_about "${pair#*=}" "after led $words"
      else
        expect_eq "${pair#*=}" "$(cat "$LED/${pair%%=*}")" "${pair%%=*} after led $words"
      fi
    done
  done <<END
-T 0|none|brightness=0
-T 1 -N 200 -P 300|timer|delay_on=200 delay_off=300
-T 1|timer|delay_on=100 delay_off=100
-T 2 -M 7 -D vled0 -I 100|netdev|device_name=vled0 link=1 rx=1 tx=1
-T 2 -M 2 -D vled1 -I 20|netdev|device_name=vled1 link=0 rx=1 tx=0
-T 2 -M 5 -D vled0|netdev|link=1 rx=0 tx=1
-T 3|nand-disk|
-T 4|heartbeat|
-T 5|default-on|brightness=1
-T 0 -B 200|none|brightness=0
END
}

test_timer_led_blinks() {
  triggers
  qv led -T 1 -L 5 -N 100 -P 100
  expect_status 0
  seen=$(samples)
  expect_match "$seen" 0 "brightness seen off ($seen)"
  expect_match "$seen" 1 "brightness seen on ($seen)"
}

# Samples the LED's brightness for about a second: "0" and "1" seen.
samples() {
  s=""
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    s="$s$(cat "$LED/brightness")"
    sleep 0.05
  done
  echo "$s"
}

test_netdev_led_follows_a_veth() {
  triggers
  # No IPv6 on the pair: its router solicitations would be traffic too.
  sysctl -qw net.ipv6.conf.default.disable_ipv6=1
  netns peer
  in_ns peer sysctl -qw net.ipv6.conf.default.disable_ipv6=1
  # The netdev trigger finds its device in the first namespace.
  veth_pair vled0 - vled1 peer 10.77.0.1/24 10.77.0.2/24
  qv led -T 2 -L 5 -M 1 -D vled0
  expect_status 0 "link mode"
  wait_until 3 sh -c "[ \"\$(cat '$LED/brightness')\" = 1 ]" || fail "LED not on with the link up"
  in_ns peer ip link set vled1 down
  wait_until 3 sh -c "[ \"\$(cat '$LED/brightness')\" = 0 ]" || fail "LED not off after carrier loss"
  in_ns peer ip link set vled1 up
  qv led -T 2 -L 5 -M 2 -D vled0 -I 50
  expect_status 0 "rx mode"
  quiet=$(samples)
  expect_eq 00000000000000000000 "$quiet" "brightness without traffic"
  in_ns peer ping -q -i 0.02 -c 60 10.77.0.1 >/dev/null &
  busy=$(samples)
  wait
  expect_match "$busy" 1 "brightness with traffic ($busy)"
}

test_a_trigger_not_offered_fails_and_leaves_the_led_as_it_was() {
  # No trigger module loaded yet: timer, netdev, heartbeat and default-on
  # are not in the LED's trigger file. The LED keeps the trigger it had at
  # boot, or no trigger and the brightness it had.
  ip link add vled0 type veth peer name vled1
  for before in kbd-capslock:1 none:0 none:1; do
    echo "${before%:*}" >"$LED/trigger"
    [ "${before%:*}" = none ] && echo "${before#*:}" >"$LED/brightness"
    was=$(cat "$LED/brightness")
    for words in "-T 1" "-T 4 -B 255" "-T 5" "-T 2 -M 1 -D vled0"; do
      # shellcheck disable=SC2086
      qv led $words -L 5
      expect_status 234 "led $words (-EINVAL) from $before"
      expect_eq "Invalid command " "$out" "output of led $words"
      expect_eq "${before%:*} $was" "$(selected) $(cat "$LED/brightness")" \
        "trigger and brightness after led $words from $before"
    done
  done
  for trigger in 1 4 5; do
    says_why ".+: Invalid argument \\((timer|heartbeat|default-on)\\)" qv led -T "$trigger" -L 5
  done
  says_why ".+: Invalid argument \\(netdev\\)" qv led -T 2 -L 5 -M 1 -D vled0
}

# The interval that the netdev trigger shows after $1 ms were written to it:
# the kernel keeps it in clock ticks.
shown_interval() {
  echo "$1" >"$LED/interval" && cat "$LED/interval"
}

test_a_netdev_interval_is_read_back_in_clock_ticks() {
  triggers
  ip link add vled0 type veth peer name vled1
  echo netdev >"$LED/trigger"
  # The shortest interval shows one tick or more (42 ms at 24 Hz).
  tick=$(shown_interval 5)
  for ms in 5 7 20 100 250 1001 10000; do
    want=$(shown_interval "$ms")
    [ "$want" -ge "$ms" ] && [ "$want" -le $((ms + tick)) ] ||
      fail "the kernel shows $ms ms as $want ms, a tick being $tick ms or less"
    qv led -T 2 -L 5 -M 1 -D vled0 -I "$ms"
    expect_status 0 "led -I $ms (shown as $want ms)"
    expect_eq "netdev $want" "$(selected) $(cat "$LED/interval")" "interval after led -I $ms"
  done
  ok "one tick: $tick ms or less"
}

test_an_interval_the_kernel_does_not_take_is_refused_first() {
  triggers
  ip link add vled0 type veth peer name vled1
  qv led -T 1 -L 5 -N 200 -P 300
  expect_status 0 "timer before"
  for ms in 0 3 4 10001 20000; do
    qv led -T 2 -L 5 -M 7 -D vled0 -I "$ms"
    expect_status 234 "interval $ms (-EINVAL)"
    expect_eq "timer 200 300" "$(selected) $(cat "$LED/delay_on") $(cat "$LED/delay_off")" \
      "LED after interval $ms"
  done
}

test_leds_and_devices_that_do_not_exist_fail() {
  triggers
  before=$(selected)
  qv led -T 1 -L 6
  expect_status 237 "LED type not mapped (-ENODEV)"
  says_why "LED 6: no led line in $QUORVEL_LINUX_CONFIG" qv led -T 1 -L 6
  qv led -T 1
  expect_status 237 "no LED type (-1)"
  says_why "LED -1: no led line in $QUORVEL_LINUX_CONFIG" qv led -T 1
  qv led -T 1 -L 7
  expect_status 254 "LED class device missing (-ENOENT)"
  says_why ".+: No such file or directory \\(/sys/class/leds\\)" qv led -T 1 -L 7
  qv led -T 2 -L 5 -M 1 -D vnosuch0
  expect_status 237 "netdev device missing (-ENODEV)"
  says_why "vnosuch0: No such device \\(netdev\\)" qv led -T 2 -L 5 -M 1 -D vnosuch0
  expect_eq "$before" "$(selected)" "trigger after the failures (as it was)"
  ip link add vled0 type veth peer name vled1
  qv led -T 2 -L 5 -M 1 -D vled0 -I 0
  expect_status 234 "interval 0, refused before the LED is touched"
  says_why ".+: Invalid argument.*" qv led -T 2 -L 5 -M 1 -D vled0 -I 0
}

test_brightness_is_scaled_to_the_led() {
  triggers
  # The keyboard's LEDs have one step: any level above 0 is on.
  qv led -T 5 -L 5 -B 1
  expect_status 0
  expect_eq 1 "$(cat "$LED/brightness")" "brightness 1 of 255"
  qv led -T 5 -L 5 -B 0
  expect_status 234 "a trigger with brightness 0"
  says_why ".+: Invalid argument \\(a trigger needs a brightness above 0\\)" qv led -T 5 -L 5 -B 0
  expect_eq 1 "$(cat "$LED/brightness")" "LED left as it was"
}
