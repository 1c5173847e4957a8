# The Linux backend under load and faults: interfaces deleted under the
# tool, concurrent processes, and hundreds of interfaces.

test_an_interface_deleted_under_the_tool_fails_cleanly() {
  config <<END
port 1 bs0
END
  (
    i=0
    while [ $i -lt 40 ]; do
      ip link add bs0 type veth peer name bs1 2>/dev/null
      ip link set bs0 up 2>/dev/null
      ip link del bs0 2>/dev/null
      i=$((i + 1))
    done
  ) &
  churn=$!
  defer "kill $churn 2>/dev/null"
  n=0
  while [ $n -lt 40 ]; do
    qv -j eth -E 1 -X 1 -Y 1 -J 1 -L 1 1
    # Nothing on stderr but the reasons of the operations that found no bs0.
    printf '%s\n' "$err" | grep -vE '^(quorvel-linux: bs0: No such device.*)?$' &&
      fail "stderr: more than the reasons of missing devices"
    results=$(json_get "$out" '[.[].result] | map(tostring) | unique | join(" ")')
    for r in $results; do
      [ "$r" = 0 ] || [ "$r" = -19 ] || fail "result $r while bs0 came and went (want 0 or -19)"
    done
    n=$((n + 1))
  done
  wait "$churn"
}

test_twenty_concurrent_processes_set_their_ports() {
  lines=""
  for p in $(seq 1 15); do
    ip link add "bs$p" type veth peer name "bsp$p" || die "veth bs$p"
    lines="${lines}port $p bs$p
"
  done
  config <<END
$lines
END
  pids=""
  for i in $(seq 1 20); do
    port=$(((i - 1) % 15 + 1))
    env LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" eth -L "$port" 1 >"$T/out$i" 2>&1 &
    pids="$pids $!:$i"
  done
  for entry in $pids; do
    wait "${entry%:*}" || fail "process ${entry#*:} failed: $(cat "$T/out${entry#*:}")"
  done
  for p in $(seq 1 15); do
    ip -j link show "bs$p" | jq -e '.[0].flags | index("UP")' >/dev/null || fail "bs$p not up"
  done
}

test_hundreds_of_interfaces() {
  modprobe dummy numdummies=0 || die "no dummy module"
  before=$(ip -j link show | jq length)
  i=0
  while [ $i -lt 300 ]; do
    echo "link add bsd$i type dummy"
    i=$((i + 1))
  done >"$T/batch"
  check "ip -batch" ip -batch "$T/batch"
  config <<END
port 1 bsd0
port 15 bsd299
END
  check "ip link set bsd299 up" ip link set bsd299 up
  qv -j eth -X 15 -J 15 -B bsd299 -X 1
  expect_eq "0 0 15 0" "$(json_get "$out" '[.[].result] | map(tostring) | join(" ")')" "results"
  expect_eq "1 0" "$(json_get "$out" '[.[0].port_status, .[3].port_status] | map(tostring) | join(" ")')" \
    "port statuses"
  expect_eq $((before + 300)) "$(ip -j link show | jq length)" "ip sees every link (and those before)"
}
