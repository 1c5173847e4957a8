# System services against the kernel: eth -A/-U load and unload the
# modules of the configuration (seen by lsmod), --sys_set applies
# ipv6Enabled to the kernel's sysctls, the other settings are stored and
# read back by the next process, concurrent writers lose nothing, and a
# failed write sets the IPv6 switches back.

loaded() { lsmod | grep -q "^$1 "; }
# expect_loaded WHEN MODULE...: each is loaded; expect_unloaded WHEN
# MODULE...: none is.
expect_loaded() {
  _when=$1
  shift
  for _m; do loaded "$_m" || fail "$_m not loaded $_when"; done
}
expect_unloaded() {
  _when=$1
  shift
  for _m; do ! loaded "$_m" || fail "$_m still loaded $_when"; done
}

test_init_and_uninit_load_and_unload_the_named_modules() {
  config <<END
store $T/state
module act_mirred
module cls_matchall
module ledtrig-timer
END
  expect_unloaded "before" act_mirred cls_matchall ledtrig_timer
  qv eth -A 1
  expect_status 0
  expect_eq "FAPI eth init SUCCESS.." "$out" "stdout"
  expect_loaded "by -A 1" act_mirred cls_matchall ledtrig_timer
  # Loaded already: nothing to do, and no failure.
  qv eth --sys_init
  expect_status 0 "--sys_init again"
  qv eth -U 1
  expect_status 0
  expect_match "$out" '^FAPI sys uninit SUCCESS\.\.$' "unload line"
  expect_unloaded "after -U 1" act_mirred cls_matchall ledtrig_timer
  # Not loaded: nothing to do.
  qv eth --sys_uninit
  expect_status 0 "--sys_uninit again"
  expect_eq "FAPI eth uninit SUCCESS" "$out" "stdout"
}

test_dependencies_come_and_go_with_the_module() {
  config <<END
store $T/state
module nft_flow_offload
END
  qv eth -A 1
  expect_status 0
  expect_loaded "with nft_flow_offload" nft_flow_offload nf_flow_table nf_tables nfnetlink
  qv eth -U 1
  expect_status 0
  expect_unloaded "after -U 1" nft_flow_offload nf_flow_table nf_tables
}

test_a_module_in_use_stays_and_the_unload_fails() {
  config <<END
store $T/state
module sch_ingress
END
  qv eth -A 1
  expect_status 0
  ip link add qvsys0 type veth peer name qvsys1
  check "clsact" tc qdisc add dev qvsys0 clsact
  # -EAGAIN: the qdisc holds the module.
  qv eth -U 1
  expect_status 245
  expect_match "$out" '^FAPI sy uninit failed\.\.$' "unload line"
  says_why "sch_ingress: Resource temporarily unavailable \\(module\\)" qv eth -U 1
  loaded sch_ingress || fail "sch_ingress unloaded while in use"
}

test_the_backends_own_modules_without_module_lines() {
  config <<END
store $T/state
END
  qv eth -A 1
  expect_status 0
  expect_loaded "by default" sch_ingress cls_matchall act_mirred nf_tables ledtrig_timer
  qv eth -U 1
  expect_status 0
  expect_unloaded "after -U 1" cls_matchall act_mirred ledtrig_timer
}

test_built_in_and_missing_modules() {
  # ipv6 is built into Debian's kernel: loading and unloading it succeed
  # and change nothing.
  grep -q '/ipv6\.ko$' "/lib/modules/$(uname -r)/modules.builtin" || skip "ipv6 is not built in"
  config <<END
store $T/state
module ipv6
END
  qv eth -A 1
  expect_status 0 "-A 1 of a built-in module"
  qv eth -U 1
  expect_status 0 "-U 1 of a built-in module"
  config <<END
store $T/state
module act_mirred
module qv_no_such_module
END
  # -ENOENT; what came before it is loaded.
  qv eth -A 1
  expect_status 254
  expect_eq "FAPI sys init FAIL..
Invalid Command " "$out" "stdout"
  says_why "qv_no_such_module: No such file or directory \\(module\\)" qv eth -A 1
  loaded act_mirred || fail "act_mirred, before the missing one, not loaded"
  qv eth -U 1
  expect_status 254 "-U 1 of a missing module"
  says_why "qv_no_such_module: No such file or directory \\(module\\)" qv eth -U 1
  ! loaded act_mirred || fail "act_mirred not unloaded"
}

test_a_module_name_that_is_a_path_is_refused() {
  for name in ../../../tmp/evil /tmp/evil.ko 'act mirred' act_mirred.ko; do
    printf 'store %s/state\nmodule %s\n' "$T" "$name" >"$T/bad.conf"
    qv_with "$T/bad.conf" eth -A 1
    expect_status 234 "module $name"
    expect_match "$err" "^quorvel-linux: $T/bad.conf:2: " "module $name: stderr"
    says_why "$T/bad.conf: bad configuration .*" qv_with "$T/bad.conf" eth -A 1
  done
  ! loaded act_mirred || fail "act_mirred loaded"
}

test_ipv6_enabled_is_the_kernels_switch() {
  config <<END
store $T/state
END
  qv eth --sys_set ipv6ena=0
  expect_status 0
  expect_match "$out" '^ipv6Enabled = 0$' "verification line"
  expect_eq "1 1" "$(sysctl -n net.ipv6.conf.all.disable_ipv6) $(sysctl -n net.ipv6.conf.default.disable_ipv6)" \
    "disable_ipv6 after ipv6ena=0"
  qv eth -D 0 0 0 0 1 0 0
  expect_status 0
  expect_eq "0 0" "$(sysctl -n net.ipv6.conf.all.disable_ipv6) $(sysctl -n net.ipv6.conf.default.disable_ipv6)" \
    "disable_ipv6 after -D ... 1"
  # Read from the kernel, not from the store.
  sysctl -q -w net.ipv6.conf.default.disable_ipv6=1
  qv eth -I 1
  expect_match "$out" '^ipv6Enabled = 0$' "after sysctl disabled it for new interfaces"
  ! grep -q ipv6 "$T/state" || fail "the store holds ipv6Enabled"
}

test_stored_settings_are_read_back_by_the_next_process() {
  config <<END
store $T/sub/state
END
  qv eth --sys_set priwan=ETH secwan=CELL secActive=ETH qosena=1 wanlteEna=7 wanphy=DSLATM
  expect_status 0
  qv eth -I 1
  expect_status 0
  expect_eq "Primary WAN = 1
Secondary WAN = 5
Secondary Active = 1
qosEnabled = 1
ipv6Enabled = 1
wanlteEnabled = 1
wanphy = 4" "$out" "stdout of the next process"
  # A field not named keeps its stored value.
  qv eth --sys_set secwan=NONE
  qv eth --sys_get
  expect_match "$out" '^Primary WAN = 1$' "priWan kept"
  expect_match "$out" '^Secondary WAN = 0$' "secWan changed"
}

test_a_damaged_store_fails_the_read_not_the_next_write() {
  config <<END
store $T/state
END
  printf 'priWan x\n' >"$T/state"
  qv eth -I 1
  expect_status 234
  expect_match "$err" "^quorvel-linux: $T/state: " "stderr"
  says_why "$T/state: .+" qv eth -I 1
  qv eth -D 2 0 0 0 1 0 0
  expect_status 0
  expect_match "$out" '^Primary WAN = 2$' "after a whole record was written"
}

test_concurrent_writers_lose_nothing() {
  config <<END
store $T/state
END
  # A line of another's in the store survives every replacement.
  printf 'other-setting 42\n' >"$T/state"
  # Twenty at once: the even ones with the short syntax (numbers), the odd
  # ones with the long one (mode names), each naming every stored field.
  i=1
  while [ $i -le 20 ]; do
    if [ $((i % 2)) -eq 0 ]; then
      set -- eth -D $i $i 0 0 1 0 $i
    else
      mode=$(echo "NONE ETH DSLxTM DSLPTM DSLATM CELL" | cut -d ' ' -f $((i % 6 + 1)))
      set -- eth --sys_set priwan=$mode secwan=$mode secActive=NONE qosena=0 wanlteEna=0 wanphy=$mode
    fi
    env LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" -j "$@" >"$T/out.$i" 2>&1 &
    i=$((i + 1))
  done
  wait
  # Every write succeeded (what a writer read back may be another's).
  i=1
  while [ $i -le 20 ]; do
    expect_match "$(cat "$T/out.$i")" '"command":"sys_set","config":\{[^}]*\},"result":0,' "writer $i"
    i=$((i + 1))
  done
  qv eth -I 1
  # One writer's record whole, not a mixture.
  pri=$(echo "$out" | sed -n 's/^Primary WAN = //p')
  expect_match "$out" "^Secondary WAN = $pri\$" "secWan of the same writer"
  expect_match "$out" "^wanphy = $pri\$" "wanphy of the same writer"
  expect_match "$(cat "$T/state")" '^other-setting 42$' "another's line"
  expect_eq 7 "$(wc -l <"$T/state")" "lines of the store"
  expect_eq "" "$(ls "$T" | grep '^state\.' | grep -vx 'state\.lock')" "files left beside the store"
}

# Three --sys_set runs at once, each naming a field of its own, for 50
# rounds on each backend: every field is set at the end of every round.
# Each write succeeds; a run whose read-back saw another's field reports
# that field as differing (status 255), which is true.
test_concurrent_sys_set_runs_keep_each_others_fields() {
  config <<END
store $T/state
END
  for backend in linux sim; do
    lib=$QUORVEL_LIB
    [ "$backend" = linux ] || lib=$QUORVEL_SIM_LIB
    lost=0 round=1
    while [ $round -le 50 ]; do
      rm -f "$T/state" "$T/sim-state"
      pids=""
      for word in priwan=ETH secwan=CELL wanphy=DSLATM; do
        env LD_LIBRARY_PATH="$lib" QUORVEL_SIM_STATE="$T/sim-state" "$QUORVEL" -j eth --sys_set $word \
          >"$T/out.$word" 2>&1 &
        pids="$pids $!"
      done
      for pid in $pids; do
        wait "$pid"
        st=$?
        [ $st -eq 0 ] || [ $st -eq 255 ] || fail "$backend round $round: a run exited $st"
      done
      for word in priwan=ETH secwan=CELL wanphy=DSLATM; do
        expect_match "$(cat "$T/out.$word")" '"command":"sys_set","config":\{[^}]*\},"result":0,' \
          "$backend round $round: $word written" || break 2
      done
      got=$(env LD_LIBRARY_PATH="$lib" QUORVEL_SIM_STATE="$T/sim-state" "$QUORVEL" eth -I 1 |
        grep -E '^(Primary WAN|Secondary WAN|wanphy) = ' | sed 's/.* = //' | tr '\n' ' ')
      [ "$got" = "1 5 4 " ] || lost=$((lost + 1))
      round=$((round + 1))
    done
    expect_eq 0 "$lost" "$backend: rounds that lost a field of 50"
  done
}

# Writing "all" makes the kernel write "default" too: a write that fails
# (the store read-only, even for root) must set both back as they were.
test_a_failed_write_sets_both_ipv6_switches_back() {
  defer 'sysctl -q -w net.ipv6.conf.all.disable_ipv6=0 net.ipv6.conf.default.disable_ipv6=0'
  config <<END
store $T/state
END
  printf 'priWan 0\n' >"$T/state"
  chmod 0444 "$T/state"
  for c in 1:1:1 0:1:1 0:0:0; do
    all=${c%%:*} rest=${c#*:}
    dflt=${rest%%:*} ena=${rest#*:}
    sysctl -q -w net.ipv6.conf.all.disable_ipv6="$all"
    sysctl -q -w net.ipv6.conf.default.disable_ipv6="$dflt"
    qv eth --sys_set ipv6ena="$ena"
    expect_status 243 "ipv6ena=$ena into a read-only store"
    expect_eq "$all $dflt" "$(sysctl -n net.ipv6.conf.all.disable_ipv6) $(sysctl -n net.ipv6.conf.default.disable_ipv6)" \
      "all and default after ipv6ena=$ena failed, from $all $dflt"
  done
}

# The trigger input0::capslock shows.
capslock_trigger() { grep -o '\[[^]]*\]' /sys/class/leds/input0::capslock/trigger | tr -d '[]'; }

test_modules_loaded_before_stay_loaded() {
  # Loaded at boot, the timer trigger shown by an LED, another trigger
  # unused: -U 1 is not theirs to undo.
  modprobe -a ledtrig-timer ledtrig-heartbeat || die "modprobe"
  echo timer >/sys/class/leds/input0::capslock/trigger
  defer "echo none >/sys/class/leds/input0::capslock/trigger"
  config <<END
store $T/state
END
  qv eth -A 1
  expect_status 0 "init"
  qv eth -U 1
  expect_status 0 "uninit"
  expect_loaded "after -U 1" ledtrig_timer ledtrig_heartbeat
  expect_unloaded "after -U 1" act_mirred cls_matchall
  expect_eq timer "$(capslock_trigger)" "the LED's trigger"
}

test_a_trigger_an_led_shows_stays_loaded() {
  config <<END
store $T/state
module ledtrig-timer
END
  qv eth -A 1
  expect_status 0 "init"
  echo timer >/sys/class/leds/input0::capslock/trigger
  defer "echo none >/sys/class/leds/input0::capslock/trigger"
  # -EAGAIN: in use by the LED.
  qv eth -U 1
  expect_status 245 "uninit while an LED shows the trigger"
  expect_loaded "while the LED shows it" ledtrig_timer
  expect_eq timer "$(capslock_trigger)" "the LED's trigger"
  echo none >/sys/class/leds/input0::capslock/trigger
  qv eth -U 1
  expect_status 0 "uninit once the LED shows another"
  expect_unloaded "after -U 1" ledtrig_timer
}
