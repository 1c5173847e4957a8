# The metrics page without node_exporter: busybox httpd serves the CGI
# program of doc/examples/metrics.cgi (/bed/metrics.cgi) on loopback, and a
# scrape gets the Linux backend's real counters of a veth port, the port's
# info for the join, and a valid page even when a command fails. The pages
# go back to the host, which runs promtool check metrics on them.
# bm0 (port 1) stays in the first namespace, its peer bm1 is in namespace m.

setup() {
  veth_pair bm0 - bm1 m 10.97.0.1/24 10.97.0.2/24
  sysctl -qw net.ipv6.conf.bm0.disable_ipv6=1
  in_ns m sysctl -qw net.ipv6.conf.bm1.disable_ipv6=1
  config <<END
port 1 bm0
END
}

# serve BATCH-LINES: the CGI as cgi-bin/metrics of $T/www, quorvel found
# through PATH as on a gateway, the batch holding BATCH-LINES; busybox
# httpd on 127.0.0.1:$port until the test ends.
port=8089
serve() {
  mkdir -p "$T/www/cgi-bin" "$T/bin"
  cp /bed/metrics.cgi "$T/www/cgi-bin/metrics"
  chmod 755 "$T/www/cgi-bin/metrics"
  printf '#!/bin/sh\nexec env LD_LIBRARY_PATH=%s %s "$@"\n' "$QUORVEL_LIB" "$QUORVEL" \
    >"$T/bin/quorvel"
  chmod 755 "$T/bin/quorvel"
  printf '%s\n' "$1" >"$T/metrics.batch"
  PATH="${2-$T/bin}:/usr/sbin:/usr/bin" QUORVEL_METRICS_BATCH="$T/metrics.batch" \
    busybox httpd -f -p "127.0.0.1:$port" -h "$T/www" &
  defer "kill $!"
  wait_until 10 listening || die "busybox httpd does not listen on $port"
}
# Whether something listens on 127.0.0.1:$port (state 0A). The kernel
# shows the address as the 32-bit word in the processor's byte order.
listening() {
  grep -qE "^ *[0-9]*: (0100007F|7F000001):$(printf '%04X' "$port") 00000000:0000 0A " /proc/net/tcp
}

# scrape [METHOD]: the whole answer to METHOD /cgi-bin/metrics in $T/answer,
# its body in $T/body; $answer holds the answer.
scrape() {
  printf '%s /cgi-bin/metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "${1:-GET}" |
    nc 127.0.0.1 "$port" >"$T/answer"
  tr -d '\r' <"$T/answer" | sed '1,/^$/d' >"$T/body"
  answer=$(tr -d '\r' <"$T/answer")
}

# sample NAME{LABELS}: the value of the page's sample.
sample() { awk -v name="$1" 'index($0, name " ") == 1 { print $NF }' "$T/body"; }

test_scrape_has_the_kernels_counters() {
  check "ping" ping -q -c 4 -i 0.2 -s 300 -W 5 10.97.0.2
  serve "eth -B bm0
eth -E 1
eth -Y 1
eth -J 1"
  scrape
  expect_match "$answer" '^HTTP/1\.[01] 200 OK$' "status line"
  expect_match "$answer" '^Content-Type: text/plain; version=0\.0\.4; charset=utf-8$' "type"
  stats=$(ip -s -j link show bm0)
  expect_eq "$(json_get "$stats" '.[0].stats64.rx.bytes')" \
    "$(sample 'quorvel_port_rx_bytes_total{port="1"}')" "rx_bytes"
  expect_eq "$(json_get "$stats" '.[0].stats64.tx.bytes')" \
    "$(sample 'quorvel_port_tx_bytes_total{port="1"}')" "tx_bytes"
  expect_eq 1 "$(sample 'quorvel_port_info{port="1",device="bm0"}')" "port info"
  expect_eq 1 "$(sample 'quorvel_port_up{port="1"}')" "port up"
  expect_eq 1 "$(sample 'quorvel_last_run_success')" "last run"
  # The speed that ethtool gives, in bytes per second.
  mbits=$(ethtool bm0 | sed -n 's|.*Speed: \([0-9]*\)Mb/s.*|\1|p')
  expect_eq "$((mbits * 125000))" "$(sample 'quorvel_port_speed_bytes{port="1"}')" "speed"
  keep_for_host "$T/body" metrics-cgi.prom
  # The next scrape is a new run: the counters have grown by the traffic.
  check "ping" ping -q -c 2 -i 0.2 -s 300 -W 5 10.97.0.2
  before=$(sample 'quorvel_port_tx_bytes_total{port="1"}')
  scrape
  after=$(sample 'quorvel_port_tx_bytes_total{port="1"}')
  [ "$((after - before))" -ge 684 ] || fail "tx_bytes grew by $((after - before)), expected 684 at least"
}

test_failed_command_still_a_valid_page() {
  # Port 2 is not in the configuration.
  serve "eth -J 1
eth -J 2"
  scrape
  expect_match "$answer" '^HTTP/1\.[01] 200 OK$' "status line"
  expect_eq 0 "$(sample 'quorvel_command_success{subcommand="eth",command="rmon_get",port="2"}')" \
    "the failed read"
  expect_eq 1 "$(sample 'quorvel_command_success{subcommand="eth",command="rmon_get",port="1"}')" \
    "the good read"
  expect_eq 0 "$(sample 'quorvel_last_run_success')" "last run"
  keep_for_host "$T/body" metrics-cgi-failed.prom
}

test_errors_only_when_quorvel_cannot_run() {
  # A PATH without quorvel.
  serve "eth -J 1" /nonexistent
  scrape
  expect_match "$answer" '^HTTP/1\.[01] 500 Internal Server Error$' "no quorvel"
  scrape POST
  expect_match "$answer" '^HTTP/1\.[01] 405 Method Not Allowed$' "POST"
}
