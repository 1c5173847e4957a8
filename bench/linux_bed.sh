# The benchmark's case file in the kernel test bed (bench/linux.sh copies it
# into a private bed): each function times the tool and the oracles over a
# veth port and reports the figures as the reason of a skip, the one line
# the bed shows of a case that did not fail.

runs=200

setup() {
  veth_pair bb0 - bb1 - 10.97.0.1/24 10.97.0.2/24
  config <<END
port 2 bb0
END
  export LD_LIBRARY_PATH="$QUORVEL_LIB"
}

# Hundredths of a second since boot.
now() { sed 's/^\([0-9]*\)\.\([0-9]*\) .*/\1\2/' /proc/uptime; }

# elapsed COMMAND...: hundredths of a second for $runs runs.
elapsed() {
  start=$(now)
  i=0
  while [ $i -lt $runs ]; do
    "$@" >/dev/null 2>&1
    i=$((i + 1))
  done
  echo $(($(now) - start))
}

pair_counters() {
  ip -s link show bb0
  ethtool -S bb0 --groups eth-mac rmon
}

report() { # <label> <tool time> <pair time>
  ratio=$(($2 * 100 / ($3 > 0 ? $3 : 1)))
  verdict=met
  [ "$ratio" -le 50 ] || verdict="not met"
  skip "$1: quorvel $(($2 * 10 / runs)) ms a run, the oracles $(($3 * 10 / runs)) ms; ratio $((ratio / 100)).$(printf '%02d' $((ratio % 100))) (goal 0.50 or less: $verdict; $runs runs, TCG)"
}

test_counters_eth_J_beside_ip_s_link_and_ethtool_S() {
  "$QUORVEL" eth -J 2 | grep -q '^Recieved Bytes=' || die "eth -J 2 does not work here"
  tool=$(elapsed "$QUORVEL" eth -J 2)
  pair=$(elapsed pair_counters)
  report "eth -J 2 vs ip -s link + ethtool -S --groups" "$tool" "$pair"
}

test_speed_eth_Y_beside_ethtool() {
  "$QUORVEL" eth -Y 2 | grep -q '^Speed=' || die "eth -Y 2 does not work here"
  tool=$(elapsed "$QUORVEL" eth -Y 2)
  pair=$(elapsed ethtool bb0)
  report "eth -Y 2 vs ethtool IF" "$tool" "$pair"
}
