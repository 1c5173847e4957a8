# shellcheck shell=sh disable=SC2154,SC2034 # variables shared with run.sh
# Sourced by run.sh with --bed: the example playbook against the Linux
# backend in the kernel bed (tests/kernel/run --ssh), over a real SSH
# connection to the guest's dropbear; the guest's ip, ethtool, nft, sysfs
# and the backend's store, read over SSH, show what the play declared.
#
# The guest: lan1, lan2 and lan3 are veths (lan1 and lan2 down, lan3 up),
# wan the second virtio card (down, so its speed can be set); the keyboard's
# LEDs are the gateway's LEDs 0, 5 and 9, LED 9 showing LAN's state.

bedout=$top/build/kernel-ansible
mkdir -p "$bedout/cache" "$work/bed"
# The kernel package, where the bed has downloaded it already.
for deb in "$top"/build/kernel/cache/linux-image-*.deb; do
  [ ! -f "$deb" ] || [ -e "$bedout/cache/${deb##*/}" ] || cp "$deb" "$bedout/cache/"
done
cat >"$work/bed/quorvel" <<'END'
#!/bin/sh
# quorvel over the Linux backend, as a gateway has it on its PATH.
LD_LIBRARY_PATH=/opt/quorvel/lib
export LD_LIBRARY_PATH
exec /opt/quorvel/bin/quorvel "$@"
END
chmod +x "$work/bed/quorvel"
cat >"$work/bed/linux.conf" <<'END'
port 1 lan1
port 2 lan2
port 3 lan3
port 4 wan
led 0 input0::capslock
led 5 input0::numlock
led 9 input0::scrolllock
state 1 9
END

rm -rf "$bedout/ssh"
builds=$(dirname "$tool")
"$top/tests/kernel/run" --ssh auto --out "$bedout" --case ssh.sh --timeout 900 \
  --tool "$tool" --lib "$builds/linux" --sim "$builds/lib" \
  --file "$work/bed/quorvel=/usr/bin/quorvel" \
  --file "$work/bed/linux.conf=/etc/quorvel/linux.conf" >"$work/bed/run.log" 2>&1 &
bedpid=$!
# However the tests end, the guest is released and powers off; one that
# does not within a minute is stopped: the runner's child (timeout, which
# passes the signal on to qemu) is ended, and the runner ends as after a
# guest that stopped.
release_bed() {
  in_guest touch /run/bed-release 2>/dev/null || true
  for _ in $(seq 60); do
    kill -0 "$bedpid" 2>/dev/null || return 0
    sleep 1
  done
  for child in $(pgrep -P "$bedpid"); do
    kill -TERM "$child" 2>/dev/null || true
  done
}
trap 'release_bed; wait "$bedpid" 2>/dev/null || true; rm -rf "$work"' EXIT

in_guest() {
  ssh -o BatchMode=yes -o ConnectTimeout=10 -o StrictHostKeyChecking=yes \
    -o UserKnownHostsFile="$bedout/ssh/known_hosts" -i "$bedout/ssh/id" \
    -p "$(cat "$bedout/ssh/port")" root@127.0.0.1 "$@"
}

# What the guest's own tools show of everything the play declares, one
# name=value a line.
oracles() {
  in_guest sh -s <<'END'
for link in lan1 lan2 lan3 wan; do
  echo "$link.up=$(ip -j link show dev "$link" | jq -r '.[0].flags | index("UP") != null')"
done
echo "wan.speed=$(ethtool wan | sed -n 's/^[[:space:]]*Speed: //p')"
echo "wan.duplex=$(ethtool wan | sed -n 's/^[[:space:]]*Duplex: //p')"
for side in lan wan; do
  echo "nft.$side=$(nft -j list set inet quorvel "$side" 2>/dev/null |
    jq -r '[.nftables[].set.elem // empty | .[]] | sort | join(",")')"
done
echo "nft.flowtable=$(nft -j list flowtable inet quorvel ft 2>/dev/null |
  jq -r '[.nftables[].flowtable.dev // empty | if type == "array" then .[] else . end] | sort | join(",")')"
echo "nft.rules=$(nft -j list chain inet quorvel forward 2>/dev/null | jq '[.nftables[] | select(.rule)] | length')"
for led in capslock numlock scrolllock; do
  dir=/sys/class/leds/input0::$led
  echo "$led.trigger=$(sed -n 's/.*\[\([^]]*\)\].*/\1/p' "$dir/trigger")"
  for file in delay_on delay_off device_name link rx tx interval; do
    [ ! -f "$dir/$file" ] || echo "$led.$file=$(cat "$dir/$file")"
  done
  # The level of a blinking LED changes as it blinks: told for a steady one.
  if grep -q '\[none\]' "$dir/trigger"; then
    echo "$led.full=$([ "$(cat "$dir/brightness")" = "$(cat "$dir/max_brightness")" ] && echo yes || echo no)"
  fi
done
echo "ipv6.disabled=$(sysctl -n net.ipv6.conf.all.disable_ipv6)"
for module in ledtrig_timer ledtrig_netdev act_mirred; do
  echo "module.$module=$([ -d "/sys/module/$module" ] && echo loaded || echo absent)"
done
sed 's/^/store./; s/ /=/' /var/lib/quorvel/linux.state 2>/dev/null | grep -v '^store\.ifstate' || true
sed -n 's/^ifstate\.1 /store.lan=/p' /var/lib/quorvel/linux.state 2>/dev/null || true
# A settings field the store holds no line for is the record's 0: a run
# that found it so has nothing to write.
for field in priWan secWan secActive qosEnabled wanlteEnabled wanphy; do
  grep -q "^$field " /var/lib/quorvel/linux.state 2>/dev/null || echo "store.$field=0"
done
END
}

bed_playbook() {
  status=0
  rm -f "$work/out.json"
  QUORVEL_TEST_RESULTS="$work/out.json" ansible-playbook -i "$work/bed/inventory.yml" \
    "$collection/playbooks/four_port_gateway.yml" "$@" >"$work/log" 2>&1 || status=$?
}
bed_result() {
  jq -c '[.tasks[] | select(.task == "Bring the gateway to its declared state") | .result][0]' \
    "$work/out.json"
}

begin "kernel bed: the guest's SSH server answers"
up=""
for _ in $(seq 120); do
  if [ -s "$bedout/ssh/port" ] && in_guest true 2>/dev/null; then
    up=yes
    break
  fi
  kill -0 "$bedpid" 2>/dev/null || break
  sleep 2
done
[ -n "$up" ] || bad "no SSH answer from the bed: $(tail -n 40 "$work/bed/run.log")"
end

if [ -n "$up" ]; then
  cat >"$work/bed/inventory.yml" <<END
gateways:
  hosts:
    bed:
      ansible_host: 127.0.0.1
      ansible_port: $(cat "$bedout/ssh/port")
      ansible_user: root
      ansible_ssh_private_key_file: $bedout/ssh/id
      ansible_ssh_common_args: -o UserKnownHostsFile=$bedout/ssh/known_hosts -o StrictHostKeyChecking=yes
      gateway_quorvel: /usr/bin/quorvel
END
  in_guest sh -s <<'END'
set -e
for link in lan1 lan2 lan3; do
  ip link add "$link" type veth peer name "${link}p"
  ip link set "${link}p" up
done
ip link set lan3 up
ip link set eth1 name wan
END

  begin "kernel bed: check mode over SSH reports the changes and changes nothing"
  oracles >"$work/bed/fresh"
  bed_playbook --check --diff
  expect_status 0
  expect_jq "result" "$(bed_result)" '.changed and (.commands | length) > 0 and (.applied == null)'
  oracles >"$work/bed/checked"
  expect_text "the guest after check mode" "$(cat "$work/bed/fresh")" "$(cat "$work/bed/checked")"
  end

  begin "kernel bed: the example playbook brings a fresh gateway to its declared state"
  bed_playbook
  expect_status 0
  expect_jq "recap" "$(jq -c .stats.bed "$work/out.json" 2>/dev/null)" '.changed == 1 and .failures == 0'
  oracles >"$work/bed/applied"
  for want in lan1.up=true lan2.up=true lan3.up=false wan.up=true wan.speed=100Mb/s \
    wan.duplex=Full nft.lan=lan1,lan2 nft.wan=wan nft.flowtable=lan1,lan2,wan nft.rules=2 \
    numlock.trigger=netdev numlock.device_name=wan numlock.link=1 numlock.rx=1 numlock.tx=1 \
    numlock.interval=100 capslock.trigger=timer capslock.delay_on=500 capslock.delay_off=500 \
    scrolllock.trigger=none scrolllock.full=yes ipv6.disabled=0 module.ledtrig_timer=loaded \
    module.ledtrig_netdev=loaded module.act_mirred=loaded store.priWan=1 store.secWan=0 \
    store.secActive=0 store.qosEnabled=1 store.lan=1; do
    grep -qxF "$want" "$work/bed/applied" || bad "the guest does not show $want"
  done
  [ -z "$problem" ] || bad "the guest shows: $(cat "$work/bed/applied")"
  end

  begin "kernel bed: the second run reports changed=0 and changes nothing"
  bed_playbook
  expect_status 0
  expect_jq "recap" "$(jq -c .stats.bed "$work/out.json" 2>/dev/null)" '.changed == 0 and .failures == 0'
  expect_jq "result" "$(bed_result)" '.commands == [] and .unreadable == {}'
  oracles >"$work/bed/again"
  expect_text "the guest after the second run" "$(cat "$work/bed/applied")" "$(cat "$work/bed/again")"
  end

  begin "kernel bed: LEDs changed by hand are set again, the others left alone"
  in_guest sh -s <<'END'
echo none >/sys/class/leds/input0::numlock/trigger
echo 100 >/sys/class/leds/input0::capslock/delay_on
END
  bed_playbook
  expect_status 0
  r=$(bed_result)
  expect_jq "the LED lines" "$r" \
    '[.commands[] | select(startswith("led "))] == ["led -T 1 -L 0 -N 500 -P 500", "led -T 2 -L 5 -D wan -I 100 -M 7"]'
  expect_jq "no port or setting set again" "$r" '[.commands[] | select(test("^eth -[LNO] |^eth --sys_set|^interface "))] == []'
  oracles >"$work/bed/reset"
  expect_text "the guest after the LEDs were set again" "$(cat "$work/bed/applied")" "$(cat "$work/bed/reset")"
  end

  begin "kernel bed: facts over SSH: the mapped ports, the Linux backend's view, no problem"
  status=0
  QUORVEL_TEST_RESULTS="$work/out.json" ansible-playbook -i "$work/bed/inventory.yml" \
    "$here/bed/facts.yml" >"$work/log" 2>&1 || status=$?
  expect_status 0
  end

  begin "kernel bed: a refused line fails the task with the backend's reason; the next is not run"
  status=0
  QUORVEL_TEST_RESULTS="$work/out.json" ansible-playbook -i "$work/bed/inventory.yml" \
    "$here/bed/failure.yml" >"$work/log" 2>&1 || status=$?
  expect_status 0
  expect_jq "recap" "$(jq -c .stats.bed "$work/out.json" 2>/dev/null)" '.rescued == 1 and .failures == 0'
  oracles >"$work/bed/refused"
  grep -qxF lan2.up=true "$work/bed/refused" || bad "port 2 (lan2) was set down after the failing line"
  end

fi

begin "kernel bed: the run ends cleanly"
release_bed
bedstatus=0
wait "$bedpid" || bedstatus=$?
[ "$bedstatus" -eq 0 ] || bad "tests/kernel/run exited $bedstatus: $(tail -n 30 "$work/bed/run.log")"
end
