# Processor counters: quorvel cpu over perf events. The emulated processor
# counts no hardware event, so the defaults fail; mapped to software events
# the counters work.

software() {
  config <<END
event 0 sw:cpu-clock
event 1 sw:task-clock
event 2 sw:context-switches
event 3 sw:cpu-migrations
event 4 sw:page-faults
event 5 sw:cpu-clock
window ${1:-100}
END
}

# The counter of the line named $1 in $out.
counter() { printf '%s\n' "$out" | sed -n "s/^$1: \([0-9]*\) $/\1/p"; }

test_the_default_events_fail_without_hardware_counters() {
  config </dev/null
  qv cpu -I 1
  expect_status 254 "init (-ENOENT)"
  expect_eq "Failed to load modules for processor stats!!
Invalid command " "$out"
  qv cpu -G 1
  expect_status 254 "get"
  expect_eq "fapi get failed for processor stats!Invalid command " "$out"
  qv cpu -G 1 CPUCycles
  expect_status 254 "get of one event"
  says_why "processor counters: No such file or directory \\(none can be counted here\\)" qv cpu -I 1
  says_why "counter 0: No such file or directory \\(perf_event_open\\)" qv cpu -G 1
  says_why "counter 5: No such file or directory \\(perf_event_open\\)" qv cpu -G 1 CPUCycles
}

test_software_events_count() {
  software
  qv cpu -I 1
  expect_status 0 "init"
  qv cpu -G 1
  expect_status 0 "get"
  # cpu-clock counts nanoseconds: about 100 ms of them.
  cycles=$(counter CPUCycles)
  [ "$cycles" -ge 90000000 ] && [ "$cycles" -le 400000000 ] || fail "CPUCycles $cycles for 100 ms"
  expect_eq "$cycles" "$(counter CPUCycles)"
  expect_match "$(counter DCacheMissStallCycles)" '^[0-9]+$' "context switches"
  qv cpu -U 1
  expect_status 0 "uninit"
}

test_counts_grow_with_the_window() {
  software 50
  qv cpu -G 1 CPUCycles
  expect_status 0
  short=$(counter CPUCycles)
  software 500
  qv cpu -G 1 CPUCycles
  expect_status 0
  long=$(counter CPUCycles)
  [ "$long" -ge $((short * 5)) ] || fail "500 ms counted $long, 50 ms $short"
  # Only the event asked for is counted.
  expect_eq 0 "$(counter Intructions)" "a counter not asked for"
}

test_the_processor_asked_for_is_counted() {
  [ "$(grep -c '^processor' /proc/cpuinfo)" -ge 2 ] ||
    skip "one processor here: processor 2 has no Linux CPU to keep busy"
  software 500
  command -v taskset >/dev/null || skip "no taskset to pin a process"
  # Programs started over and over on one Linux CPU: the page faults of
  # their start-up are that CPU's (processor n is Linux CPU n - 1).
  for cpu in 0 1; do
    taskset -c "$cpu" sh -c 'while :; do /usr/sbin/ip -V; done' >/dev/null &
    busy=$!
    qv cpu -G 1 DTLBMissCycles
    expect_status 0
    one=$(counter DTLBMissCycles)
    qv cpu -G 2 DTLBMissCycles
    two=$(counter DTLBMissCycles)
    kill "$busy"
    wait "$busy" 2>/dev/null
    if [ "$cpu" = 0 ]; then
      [ "$one" -gt $((two * 2)) ] || fail "busy CPU 0: processor 1 $one page faults, processor 2 $two"
    else
      [ "$two" -gt $((one * 2)) ] || fail "busy CPU 1: processor 1 $one page faults, processor 2 $two"
    fi
  done
}

test_an_unknown_processor_fails() {
  software
  qv cpu -G 3 CPUCycles
  expect_status 0 "refused by the tool"
  expect_eq "Please select valid Processor number" "$out"
  for number in 0 -1; do
    qv cpu -G "$number" CPUCycles
    expect_status 237 "processor $number (-ENODEV)"
    says_why "processor $number: not in /proc/cpuinfo" qv cpu -G "$number" CPUCycles
  done
}

test_an_event_that_cannot_be_counted_fails_get() {
  software
  sed -i "s/^event 5 .*/event 5 hw:cpu-cycles/" "$QUORVEL_LINUX_CONFIG"
  qv cpu -I 1
  expect_status 0 "init: five events can be counted"
  qv cpu -G 1
  expect_status 254 "get of all six"
  says_why "counter 5: .* \\(perf_event_open\\)" qv cpu -G 1
  qv cpu -G 1 DTLBMissCycles
  expect_status 0 "get of a software event"
}

test_the_six_counters_share_one_window() {
  # Six clocks: each counts the same window (the tool shows five of them).
  # A processor that is slow to close a CPU-wide event counted the later
  # ones longer.
  config <<END
event 0 sw:cpu-clock
event 1 sw:cpu-clock
event 2 sw:cpu-clock
event 3 sw:cpu-clock
event 4 sw:cpu-clock
event 5 sw:cpu-clock
window 200
END
  qv cpu -G 1
  expect_status 0
  lo='' hi=''
  for name in Intructions DCacheMissStallCycles ITLBMissCycles DTLBMissCycles CPUCycles; do
    c=$(counter "$name")
    [ -n "$c" ] || { fail "no $name in: $out"; return; }
    [ -z "$lo" ] || [ "$c" -ge "$lo" ] || lo=$c
    [ -z "$hi" ] || [ "$c" -le "$hi" ] || hi=$c
    [ -n "$lo" ] || lo=$c
    [ -n "$hi" ] || hi=$c
  done
  # Within 10 ms of one another.
  [ $((hi - lo)) -le 10000000 ] || fail "the clocks counted from $lo to $hi ns"
}
