# Interface states: quorvel interface shown on the LED the configuration
# names, and the last state of each type kept in the store.

LED=/sys/class/leds/input0::numlock

setup() {
  config <<END
led 9 input0::numlock
state 16 9
state 1 9
store $T/state
END
  modprobe ledtrig-timer || die "modprobe ledtrig-timer"
}

selected() { grep -o '\[[^]]*\]' "$LED/trigger" | tr -d '[]'; }

# The state kept for interface type $1.
kept() { sed -n "s/^ifstate\.$1 //p" "$T/state"; }

test_training_blinks_and_up_stays_on() {
  qv interface -I 16 -S 3
  expect_status 0 "TRAINING"
  expect_eq "" "$out" "output"
  expect_eq timer "$(selected)" "trigger in TRAINING"
  expect_eq "500 500" "$(cat "$LED/delay_on") $(cat "$LED/delay_off")" "TRAINING's pattern"
  seen=""
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25; do
    seen="$seen$(cat "$LED/brightness")"
    sleep 0.1
  done
  expect_match "$seen" 0 "off while blinking ($seen)"
  expect_match "$seen" 1 "on while blinking ($seen)"
  expect_eq 3 "$(kept 16)" "state kept"

  qv interface -I 16 -S 1
  expect_status 0 "UP"
  expect_eq none "$(selected)" "trigger in UP"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    [ "$(cat "$LED/brightness")" = 1 ] || fail "LED not steadily on in UP"
    sleep 0.1
  done
  expect_eq 1 "$(kept 16)" "state kept"

  qv interface -I 1 -S 0
  expect_status 0 "LAN DOWN"
  expect_eq 0 "$(cat "$LED/brightness")" "LED off in DOWN"
  expect_eq "1 0" "$(kept 16) $(kept 1)" "both types' states kept"
}

test_patterns_of_the_configuration() {
  cat >>"$QUORVEL_LINUX_CONFIG" <<END
pattern 3 timer 100 300
pattern 1 off
pattern 5 on
END
  qv interface -I 16 -S 3
  expect_status 0
  expect_eq "100 300" "$(cat "$LED/delay_on") $(cat "$LED/delay_off")" "configured TRAINING"
  qv interface -I 16 -S 4
  expect_eq "100 100" "$(cat "$LED/delay_on") $(cat "$LED/delay_off")" "default ERROR"
  qv interface -I 16 -S 1
  expect_eq "none 0" "$(selected) $(cat "$LED/brightness")" "UP configured off"
  qv interface -I 16 -S 5
  expect_status 0 "state 5 configured"
  expect_eq 1 "$(cat "$LED/brightness")" "state 5 on"
}

test_failures_keep_no_state() {
  qv interface -I 2 -S 1
  expect_status 237 "a type without an LED (-ENODEV)"
  says_why "interface type 2: no state line in $QUORVEL_LINUX_CONFIG" qv interface -I 2 -S 1
  qv interface -I 16 -S 5
  expect_status 234 "state 5 without a pattern (-EINVAL)"
  says_why "state 5: no pattern line in $QUORVEL_LINUX_CONFIG" qv interface -I 16 -S 5
  [ ! -e "$T/state" ] || expect_eq "" "$(cat "$T/state")" "store after failures"
  rmmod ledtrig-timer || die "rmmod ledtrig-timer"
  qv interface -I 16 -S 3
  expect_status 234 "TRAINING without the timer trigger"
  says_why ".+: Invalid argument \\(timer\\)" qv interface -I 16 -S 3
  [ ! -e "$T/state" ] || expect_eq "" "$(kept 16)" "no state kept"
}

test_a_store_that_cannot_be_written_leaves_the_led_as_it_was() {
  printf 'ifstate.16 1\n' >"$T/state"
  chmod 444 "$T/state"
  # As at boot (following its key), then blinking at its own pace.
  for before in kbd-numlock timer; do
    echo "$before" >"$LED/trigger"
    if [ "$before" = timer ]; then
      echo 200 >"$LED/delay_on"
      echo 300 >"$LED/delay_off"
      want="timer 200 300"
    else
      want="$before $(cat "$LED/brightness")"
    fi
    for state in 3 0 1; do
      qv interface -I 16 -S "$state"
      expect_status 243 "state $state, store read-only (-EACCES)"
      if [ "$before" = timer ]; then
        got="$(selected) $(cat "$LED/delay_on") $(cat "$LED/delay_off")"
      else
        got="$(selected) $(cat "$LED/brightness")"
      fi
      expect_eq "$want" "$got" "LED after state $state from $before"
      expect_eq 1 "$(kept 16)" "state kept"
    done
  done
}

test_the_store_keeps_other_lines() {
  printf 'other.key 2\nifstate.16 4\nother line\n' >"$T/state"
  qv interface -I 16 -S 2
  expect_status 0
  expect_eq "other.key 2
ifstate.16 2
other line" "$(cat "$T/state")" "store after READY"
}
