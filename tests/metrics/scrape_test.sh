#!/bin/sh
# End to end on loopback: quorvel writes a batch's metrics into node_exporter's
# textfile directory, node_exporter serves them beside its own netdev
# collector, and a Prometheus server that scrapes node_exporter answers a
# query for a port's received bytes with the simulator's value, and the
# join of quorvel_port_info with node_exporter's series of the same
# interface. Then the manual's alert for a port down fires, by promtool
# test rules, on what quorvel prints for a simulated port that goes down.
# Both servers listen on free loopback ports only, are given a bounded time,
# and are stopped at the end whatever happens.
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
# Port 2 is the interface lo, which node_exporter's netdev collector is
# told to show (Debian's leaves it out): the simulator resolves any name
# to 2.
device=lo
export QUORVEL_SIM_VALUE=rmon.rxBytes=$rx,portid=2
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
{
  echo "eth -B $device"
  while [ "$i" -le 15 ]; do echo "eth -J $i"; i=$((i + 1)); done
} >"$work/poll"
"$@" "$tool" -p -o "$textfile/quorvel.prom" -b "$work/poll" || fail "quorvel failed"

exporter_port=$(free_port)
prometheus-node-exporter --web.listen-address="127.0.0.1:$exporter_port" \
  --collector.disable-defaults --collector.textfile --collector.netdev \
  --collector.netdev.device-exclude= --collector.netdev.device-include="^$device\$" \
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

# The join as the manual writes it: node_exporter's series of the device
# gets the port of quorvel_port_info.
join='node_network_receive_bytes_total * on (instance, device) group_left (port) quorvel_port_info'
joined() {
  get "http://127.0.0.1:$prometheus_port/api/v1/query?query=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$join")" >"$work/join" &&
    python3 -c '
import json, sys
data = json.load(open(sys.argv[1]))["data"]["result"]
sys.exit(0 if len(data) == 1 and data[0]["metric"].get("device") == sys.argv[2] and data[0]["metric"].get("port") == "2" else 1)' "$work/join" "$device"
}
until_ok "$limit" joined || fail "Prometheus did not join quorvel_port_info with node_exporter: $(cat "$work/join" 2>/dev/null)"
echo "scrape_test: Prometheus joins node_network_receive_bytes_total{device=\"$device\"} with quorvel_port_info: port 2"

# The alert for a port down, on quorvel's own samples of port 2: up for
# three minutes, then down (the simulator's link state 1).
up=$(QUORVEL_SIM_VALUE=linkState=0 "$@" "$tool" -p eth -E 2 | sed -n 's/^quorvel_port_up{port="2"} //p')
down=$(QUORVEL_SIM_VALUE=linkState=1 "$@" "$tool" -p eth -E 2 | sed -n 's/^quorvel_port_up{port="2"} //p')
[ "$up" = 1 ] && [ "$down" = 0 ] || fail "quorvel_port_up of port 2: '$up' up, '$down' down, expected 1 and 0"
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/../../doc/examples/quorvel-alerts.yml" "$work/"
cat >"$work/down_test.yml" <<END
rule_files: [quorvel-alerts.yml]
evaluation_interval: 1m
tests:
  - interval: 1m
    input_series:
      - series: 'quorvel_port_up{instance="gw",port="2"}'
        values: '$up $up $up $down $down $down $down $down'
    alert_rule_test:
      - eval_time: 4m
        alertname: QuorvelPortDown
      - eval_time: 6m
        alertname: QuorvelPortDown
        exp_alerts:
          - exp_labels: {severity: warning, instance: gw, port: "2"}
            exp_annotations: {summary: "Port 2 of gw is down"}
END
said=$(cd "$work" && promtool test rules down_test.yml 2>&1) || fail "promtool test rules: $said"
echo "scrape_test: QuorvelPortDown fires 2 minutes after quorvel reports port 2 down"
