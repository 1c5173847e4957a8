# quorvel --backend on the Linux backend: what it sees of the ports, LEDs,
# interface states, processor counters, acceleration and modules, as
# plain text, JSON and metrics; a dry run that changes nothing and fails on
# a configuration with problems.

LED=/sys/class/leds/input0::scrolllock

setup() {
  veth_pair bv0 - bv1 -
  modprobe ledtrig-timer || die "modprobe ledtrig-timer"
  config <<END
port 1 bv0
port 2 bv1
port 4 bvgone
led 3 input0::scrolllock
led 8 input0::nosuchled
state 16 3
pattern 3 timer 200 300
store $T/state
module sch_ingress
module qv_no_such_module
END
}

view() { qv -j --backend; }

test_ports_leds_and_modules_as_the_kernel_has_them() {
  ip link set bv1 down
  echo timer >"$LED/trigger"
  modprobe sch_ingress || die "modprobe sch_ingress"
  view
  expect_status 0 "--backend"
  expect_json_valid "$out" "--backend"
  keep_for_host "$T/stdout" backend-view.json
  expect_eq linux "$(json_get "$out" '.[0].backend')" "backend"
  expect_eq "$QUORVEL_LINUX_CONFIG" "$(json_get "$out" '.[0].config_file')" "config"
  expect_eq '[]' "$(json_get "$out" '.[0].config_problems | tostring')" "no problems"
  expect_eq '[{"port":1,"interface":"bv0","exists":true,"admin_up":true,"link_up":false},{"port":2,"interface":"bv1","exists":true,"admin_up":false,"link_up":false},{"port":4,"interface":"bvgone","exists":false}]' \
    "$(json_get "$out" '.[0].ports | tostring')" "ports"
  expect_eq 'true timer' "$(json_get "$out" '.[0].leds[0] | "\(.exists) \(.trigger_name)"')" "LED 3"
  expect_eq "$(cat "$LED/delay_on")" "$(json_get "$out" '.[0].leds[0].attributes.delay_on')" \
    "LED 3's delay_on"
  expect_match "$(json_get "$out" '.[0].leds[0].triggers[]')" '^heartbeat$|^timer$' "triggers offered"
  expect_eq 'false' "$(json_get "$out" '.[0].leds[1].exists')" "LED 8"
  expect_eq '[{"type":16,"led":3}]|[{"state":3,"pattern":"timer 200 300"}]' \
    "$(json_get "$out" '"\(.[0].state_leds | tostring)|\(.[0].patterns | tostring)"')" "reactions"
  expect_eq '[{"name":"sch_ingress","loaded":true},{"name":"qv_no_such_module","loaded":false}]' \
    "$(json_get "$out" '.[0].modules | tostring')" "modules"
  expect_eq 6 "$(json_get "$out" '.[0].events | length')" "the six counters"
  expect_eq 'false false' "$(json_get "$out" '.[0].acceleration | "\(.table) \(.started)"')" \
    "no table yet"
  qv --backend
  expect_match "$out" '^  port=4 interface=bvgone exists=no$' "plain: port 4"
  expect_match "$out" '^  name=sch_ingress loaded=yes$' "plain: a module"
}

test_states_kept_and_the_acceleration_table_are_seen() {
  qv interface -I 16 -S 3
  expect_status 0 "interface -I 16 -S 3"
  qv eth -S 1
  expect_status 0 "eth -S 1"
  defer 'nft delete table inet quorvel 2>/dev/null'
  qv eth -R bv0 LAN
  expect_status 0 "eth -R bv0 LAN"
  view
  expect_eq '[{"type":16,"state":3}]' "$(json_get "$out" '.[0].interface_states | tostring')" \
    "interface states"
  accel='.[0].acceleration | [.table, .started, .lan_enabled, .wan_enabled, .lan, .wan] | tostring'
  expect_eq '[true,true,true,true,["bv0"],[]]' "$(json_get "$out" "$accel")" "acceleration"
  qv eth -T 0 1
  expect_status 0 "eth -T 0 1"
  view
  expect_eq '[true,true,false,true,["bv0"],[]]' "$(json_get "$out" "$accel")" "LAN side disabled"
}

test_metrics_join_ports_to_interfaces() {
  qv -p --backend
  expect_status 0 "-p --backend"
  expect_match "$out" '^quorvel_port_info\{port="1",device="bv0"\} 1$' "port 1"
  expect_match "$out" '^quorvel_port_info\{port="4",device="bvgone"\} 1$' "port 4"
  expect_match "$out" '^quorvel_command_success\{subcommand="backend",command="view"\} 1$' "success"
  # The manual's poll: the mapped ports that exist, read with their names.
  run sh -c "{ echo --backend; env LD_LIBRARY_PATH=$QUORVEL_LIB $QUORVEL -j --backend |
    jq -r '.[0].ports[]? | select(.exists) | \"eth -J \\(.port)\"'; } |
    env LD_LIBRARY_PATH=$QUORVEL_LIB $QUORVEL -p -f -b -"
  expect_status 0 "the poll of the mapped ports"
  expect_match "$out" '^quorvel_port_rx_bytes_total\{port="2"\} [0-9]+$' "port 2 read"
}

test_a_dry_run_changes_nothing_and_fails_on_problems() {
  # Not even the kernel's nf_tables is loaded for it (nft's socket would).
  if [ ! -d /sys/module/nf_tables ]; then
    qv --backend
    [ ! -d /sys/module/nf_tables ] || fail "the view loaded nf_tables"
  fi
  before=$(ip -j link show; cat "$LED/trigger"; nft list ruleset; lsmod; cat "$T/state" 2>/dev/null)
  printf 'port 1 bv0\nport 1 bv1 x\nbogus\n' >"$T/new.conf"
  qv_with "$T/new.conf" -j --backend
  expect_status 234 "a configuration with problems"
  expect_match "$(json_get "$out" '.[0].config_problems[]')" "^$T/new.conf:2: port takes 2 words\$" \
    "the bad line"
  expect_eq "-22" "$(json_get "$out" '.[0].result')" "result"
  expect_eq "$before" "$(ip -j link show; cat "$LED/trigger"; nft list ruleset; lsmod; cat "$T/state" 2>/dev/null)" \
    "nothing changed"
  qv_with "$T/missing.conf" --backend
  expect_status 234 "a named file that is missing"
  expect_match "$out" "^  $T/missing.conf: No such file or directory\$" "said so"
}

test_version_names_the_backend() {
  qv --version
  expect_eq "quorvel 0.2.0 (linux backend, $QUORVEL_LINUX_CONFIG)" "$out" "--version"
  qv -j --version
  expect_eq "linux $QUORVEL_LINUX_CONFIG" "$(json_get "$out" '.[0] | "\(.backend) \(.config_file)"')" \
    "--version in JSON"
}

# A failure of libethfapi and one of libsysfapi, in one batch: both reach
# the tool through the one record of the two libraries.
test_either_librarys_reason_reaches_the_tool() {
  printf 'eth -X 3\nled -T 1 -L 4\n' >"$T/lines"
  qv -j -f -b "$T/lines"
  expect_eq "port 3: not in $QUORVEL_LINUX_CONFIG|LED 4: no led line in $QUORVEL_LINUX_CONFIG" \
    "$(json_get "$out" '[.[].reason] | join("|")')" "the reasons"
}
