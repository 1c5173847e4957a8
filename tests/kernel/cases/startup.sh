# A gateway's start-up as one batch: modules loaded, acceleration started
# with its interfaces, LEDs set, interface states reported, processor
# counters read; then the same batch in JSON mode, kept for the host to
# check against the schema.

CAPS=/sys/class/leds/input0::capslock
NUM=/sys/class/leds/input0::numlock
SCROLL=/sys/class/leds/input0::scrolllock

setup() {
  veth_pair vsl0 - vsl1 lanpeer
  veth_pair vsw0 - vsw1 wanpeer
  config <<END
module ledtrig-timer
module ledtrig-netdev
module ledtrig-default-on
module nf_flow_table_inet
led 0 input0::capslock
led 1 input0::numlock
led 5 input0::scrolllock
state 15 0
state 16 5
store $T/state
event 0 sw:cpu-clock
event 5 sw:cpu-clock
window 50
END
  cat >"$T/startup.batch" <<END
# gateway start-up
eth -A 1
eth -S 1
eth -R vsl0 lan
eth -R vsw0 wan
eth -T 1 1
led -T 2 -L 1 -M 1 -D vsw0
interface -I 15 -S 1
interface -I 16 -S 3
cpu -G 1 CPUCycles
END
}

selected() { grep -o '\[[^]]*\]' "$1/trigger" | tr -d '[]'; }

test_start_up_batch() {
  qv -b "$T/startup.batch"
  expect_status 0 "the batch"
  expect_match "$(lsmod)" '^ledtrig_timer ' "modules loaded"
  expect_eq "vsl0 vsw0" "$(nft -j list ruleset |
    jq -r '.nftables[] | select(.flowtable.table == "quorvel") | .flowtable.dev[]' | sort | tr '\n' ' ' |
    sed 's/ $//')" "flowtable devices"
  expect_eq "netdev vsw0" "$(selected "$NUM") $(cat "$NUM/device_name")" "WAN LED"
  expect_eq "none 1" "$(selected "$CAPS") $(cat "$CAPS/brightness")" "INITDONE UP"
  expect_eq timer "$(selected "$SCROLL")" "INTERNET TRAINING"
  expect_eq "ifstate.15 1
ifstate.16 3" "$(grep "^ifstate\." "$T/state" | sort)" "states kept"
  expect_match "$out" '^PPA INIT SUCCESS$' "plain output"
  expect_match "$out" '^CPUCycles: [1-9][0-9]* $' "counters"
}

test_start_up_batch_in_json() {
  qv -j -b "$T/startup.batch"
  expect_status 0 "the batch"
  keep_for_host "$T/stdout" startup.json
  expect_eq 9 "$(json_get "$out" 'length')" "objects"
  expect_eq "" "$(json_get "$out" '.[] | select(.result != 0) | .line')" "lines that failed"
  expect_eq "eth eth eth eth eth led interface interface cpu" \
    "$(json_get "$out" '[.[].subcommand] | join(" ")')" "subcommands"
  expect_eq "ifstate.15 1
ifstate.16 3" "$(grep "^ifstate\." "$T/state" | sort)" "states kept"
}
