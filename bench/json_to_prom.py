"""The converter a fleet's script would use without the metrics mode: reads
the JSON documents of separate `quorvel -j eth -J <port>` runs (one a line)
on standard input and writes the traffic counters in the Prometheus text
format, each family once with all of its ports.

    for p in 1 2 ... 15; do quorvel -j eth -J $p; done | python3 json_to_prom.py
"""
import json
import sys

families = {}
for line in sys.stdin:
    for command in json.loads(line):
        if command.get("command") != "rmon_get" or command.get("result") != 0:
            continue
        for key, value in command.items():
            if key in ("line", "subcommand", "command", "port", "result"):
                continue
            families.setdefault(f"quorvel_port_{key}_total", []).append((command["port"], value))
out = []
for name, samples in families.items():
    out.append(f"# HELP {name} The port's counter.\n# TYPE {name} counter\n")
    out.extend(f'{name}{{port="{port}"}} {value}\n' for port, value in samples)
sys.stdout.write("".join(out))
