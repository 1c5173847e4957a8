#!/bin/sh
# End to end on loopback: quorvel writes a batch's metrics into node_exporter's
# textfile directory, node_exporter serves them, and a Prometheus server that
# scrapes node_exporter answers a query for a port's received bytes with the
# simulator's value. Both servers listen on free loopback ports only, are
# given a bounded time, and are stopped at the end whatever happens.
#   scrape_test.sh TOOL [EMULATOR WORDS...]
# Needs prometheus-node-exporter, prometheus and python3.
set -u
tool=$1
shift
limit=60  # seconds for each wait
work=$(mktemp -d)
pids=""
stop() {
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  for pid in $pids; do wait "$pid" 2>/dev/null; done
  [ -n "${keep:-}" ] || rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM
export QUORVEL_SIM_STATE="$work/state" QUORVEL_SIM_JOURNAL="$work/journal"
rx=5000000000
export QUORVEL_SIM_VALUE=rmon.rxBytes=$rx
unset QUORVEL_SIM_RESULT
fail() {
  echo "scrape_test: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- ${log##*/}"; tail -n 20 "$log"; }
  done
  exit 1
}

# A loopback port that nothing listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# get URL: the body, or nothing and status 1 (two seconds at most).
get() {
  python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=2).read().decode())' "$1" 2>/dev/null
}
# until SECONDS COMMAND...: runs COMMAND each half second until it succeeds.
until_ok() {
  tries=$(($1 * 2))
  shift
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    tries=$((tries - 1))
    sleep 0.5
  done
  return 1
}

# The metrics of a 15-port poll, written where node_exporter reads them.
textfile=$work/textfile
mkdir "$textfile"
i=1
while [ "$i" -le 15 ]; do echo "eth -J $i"; i=$((i + 1)); done >"$work/poll"
"$@" "$tool" -p -o "$textfile/quorvel.prom" -b "$work/poll" || fail "quorvel failed"

exporter_port=$(free_port)
prometheus-node-exporter --web.listen-address="127.0.0.1:$exporter_port" \
  --collector.disable-defaults --collector.textfile \
  --collector.textfile.directory="$textfile" >"$work/node_exporter.log" 2>&1 &
pids="$pids $!"
scraped() { get "http://127.0.0.1:$exporter_port/metrics" >"$work/scrape"; }
until_ok "$limit" scraped || fail "node_exporter did not answer on 127.0.0.1:$exporter_port"
# node_exporter writes the value again as a float ("5e+09").
served=$(sed -n 's/^quorvel_port_rx_bytes_total{port="2"} //p' "$work/scrape")
python3 -c 'import sys; sys.exit(float(sys.argv[1]) != int(sys.argv[2]))' "${served:-none}" "$rx" 2>/dev/null ||
  fail "node_exporter's scrape has quorvel_port_rx_bytes_total{port=\"2\"} '$served', not $rx"
grep -q '^node_textfile_scrape_error 0$' "$work/scrape" ||
  fail "node_exporter could not read the file: $(grep textfile "$work/scrape")"

prometheus_port=$(free_port)
cat >"$work/prometheus.yml" <<END
global:
  scrape_interval: 1s
scrape_configs:
  - job_name: gateway
    static_configs:
      - targets: ["127.0.0.1:$exporter_port"]
END
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
  --web.listen-address="127.0.0.1:$prometheus_port" >"$work/prometheus.log" 2>&1 &
pids="$pids $!"
query="http://127.0.0.1:$prometheus_port/api/v1/query?query=quorvel_port_rx_bytes_total%7Bport%3D%222%22%7D"
answered() {
  get "$query" >"$work/answer" &&
    python3 -c '
import json, sys
data = json.load(open(sys.argv[1]))["data"]["result"]
sys.exit(0 if len(data) == 1 and float(data[0]["value"][1]) == int(sys.argv[2]) else 1)' "$work/answer" "$rx"
}
until_ok "$limit" answered || fail "Prometheus did not answer the query with $rx: $(cat "$work/answer" 2>/dev/null)"
echo "scrape_test: Prometheus answers quorvel_port_rx_bytes_total{port=\"2\"} = $rx through node_exporter"
