# The benchmark's case file in the kernel test bed (bench/linux.sh copies it
# into a private bed, with qv-floor, qv-rounds and strace in /usr/bin): the
# tool, the floor (qv-floor: the same kernel exchanges and nothing else)
# and the peers (ip, ethtool) run interleaved, round by round, each run
# timed on the monotonic clock (qv-rounds); the medians, their ratios and
# the system calls of each are reported as the reason of a skip, the one
# line the bed shows of a case that did not fail.

rounds=200
batch_rounds=50
lines=100

setup() {
  veth_pair bb0 - bb1 - 10.97.0.1/24 10.97.0.2/24
  config <<END
port 2 bb0
END
  export LD_LIBRARY_PATH="$QUORVEL_LIB"
  i=0
  while [ $i -lt $lines ]; do
    echo "eth -J 2"
    i=$((i + 1))
  done >"$T/batch"
  echo "eth -J 2" >"$T/batch1"
}

# ratio A B: A/B with two decimals.
ratio() { echo "$1 $2" | awk '{ printf "%.2f", ($2 > 0 ? $1 / $2 : 0) }'; }

# verdict A B GOAL: "met" when A/B is at most GOAL.
verdict() { echo "$1 $2 $3" | awk '{ print ($2 > 0 && $1 / $2 <= $3) ? "met" : "not met" }'; }

# median LABEL: the median of LABEL in $T/times.
median() { awk -v l="$1" '$1 == l { print $2 }' "$T/times"; }

# calls COMMAND...: the system calls of one run (strace -f -c).
calls() {
  strace -f -c -o "$T/strace" "$@" >/dev/null 2>&1
  awk '$NF == "total" { print $4 }' "$T/strace"
}

# loading: the system calls of the dynamic loader on the two libraries in
# one run of the tool: its search for each (the directories of
# LD_LIBRARY_PATH it tries), from the open of each to its close, and one
# mprotect (its RELRO) each.
loading() {
  strace -o "$T/trace" "$QUORVEL" --version >/dev/null 2>&1
  awk 'on { n++ } on && /^close\(/ { on = 0 }
       /lib(sys|eth)fapi\.so"/ { n++; if (!/ENOENT/) on = 1 }
       END { print n + 2 }' "$T/trace"
}

test_single_queries_beside_the_floor_and_the_peers() {
  "$QUORVEL" eth -J 2 | grep -q '^Recieved Bytes=' || die "eth -J 2 does not work here"
  qv-floor J bb0 >/dev/null || die "qv-floor does not work here"
  qv-rounds $rounds \
    J -- "$QUORVEL" eth -J 2 \; J_floor -- qv-floor J bb0 \; \
    J_peers -- sh -c 'ip -s link show bb0; ethtool -S bb0 --groups eth-mac rmon' \; \
    Y -- "$QUORVEL" eth -Y 2 \; Y_floor -- qv-floor Y bb0 \; Y_peer -- ethtool bb0 \; \
    E -- "$QUORVEL" eth -E 2 \; E_floor -- qv-floor E bb0 \; E_peer -- ip link show bb0 \
    >"$T/times" || die "qv-rounds failed"
  grep -q failed "$T/times" && die "runs failed: $(grep failed "$T/times" | tr '\n' ' ')"
  load=$(loading)
  out=""
  for q in J Y E; do
    tool=$(median $q)
    floor=$(median ${q}_floor)
    tc=$(calls "$QUORVEL" eth -$q 2)
    fc=$(calls qv-floor $q bb0)
    out="$out
eth -$q 2: quorvel $tool us, the floor $floor us: $(ratio "$tool" "$floor") (goal 1.10 or less: $(verdict "$tool" "$floor" 1.10)); system calls $tc, the floor's $fc plus $load of loading the two libraries: $((fc + load)) ($([ "$tc" -le $((fc + load)) ] && echo met || echo not met))"
  done
  j=$(median J)
  y=$(median Y)
  out="$out
eth -J 2 vs ip -s link + ethtool -S --groups: $j us vs $(median J_peers) us: $(ratio "$j" "$(median J_peers)") (goal 0.50 or less: $(verdict "$j" "$(median J_peers)" 0.50))
eth -Y 2 vs ethtool IF: $y us vs $(median Y_peer) us: $(ratio "$y" "$(median Y_peer)") (goal 0.85 or less: $(verdict "$y" "$(median Y_peer)" 0.85))
eth -E 2 vs ip link show: $(median E) us vs $(median E_peer) us: $(ratio "$(median E)" "$(median E_peer)")
($rounds interleaved rounds, medians, TCG)"
  skip "$(printf '%s' "$out" | sed 1d | tr '\n' '|' | sed 's/|/ || /g')"
}

test_a_batch_of_eth_J_beside_the_floor() {
  "$QUORVEL" -b "$T/batch" | grep -c '^Recieved Bytes=' | grep -qx $lines ||
    die "the batch does not work here"
  qv-rounds $batch_rounds B -- "$QUORVEL" -b "$T/batch" \; B_floor -- qv-floor JB bb0 $lines \
    >"$T/times" || die "qv-rounds failed"
  grep -q failed "$T/times" && die "runs failed: $(grep failed "$T/times" | tr '\n' ' ')"
  tool=$(median B)
  floor=$(median B_floor)
  # Per line: the calls of the whole batch less those of a batch of one.
  tc=$(calls "$QUORVEL" -b "$T/batch")
  t1=$(calls "$QUORVEL" -b "$T/batch1")
  fc=$(calls qv-floor JB bb0 $lines)
  f1=$(calls qv-floor JB bb0 1)
  per=$(echo "$tc $t1 $lines" | awk '{ printf "%.1f", ($1 - $2) / ($3 - 1) }')
  fper=$(echo "$fc $f1 $lines" | awk '{ printf "%.1f", ($1 - $2) / ($3 - 1) }')
  skip "$lines-line eth -J batch: quorvel $tool us, the floor $floor us: $(ratio "$tool" "$floor") (goal 1.25 or less: $(verdict "$tool" "$floor" 1.25)); system calls $tc ($per a line, goal 6 or less: $(echo "$per" | awk '{ print $1 <= 6 ? "met" : "not met" }')), the floor's $fc ($fper a line) ($batch_rounds interleaved rounds, medians, TCG)"
}
