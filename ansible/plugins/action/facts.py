# The gateway's ports, their state and counters, its system settings, the
# backend view and quorvel's version as facts, from one quorvel batch run
# over the connection's raw command execution.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.quorvel.gateway.plugins.plugin_utils import quorvel as qv

COUNTERS = [
    "drop_events", "rx_bytes", "tx_bytes", "rx_packets", "broadcast_packets",
    "multicast_packets", "crc_errored_packets", "undersize_packets", "oversize_packets",
    "packets64_bytes", "packets65to127_bytes", "packets128to255_bytes",
    "packets256to511_bytes", "packets512to1023_bytes", "packets1024to1518_bytes",
]


class ActionModule(qv.RawAction):
    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        _valid, args = self.validate_argument_spec(argument_spec=qv.FACTS_ARGSPEC)
        ports = args["ports"]
        for port in ports:
            if port < 1 or port > 15:
                return qv.fail_result(result, "ports: port %d is not in 1..15" % port)
        lines = ["--version", "--backend", "eth -I 1"]
        for port in ports:
            lines.append("eth -E {0} -X {0} -Y {0} -Z {0}".format(port))
            if args["counters"]:
                lines.append("eth -J %d" % port)
        try:
            by_line, _res = qv.run_batch(self._execute, args["quorvel"], lines, True)
        except qv.QuorvelError as err:
            return qv.fail_result(result, str(err))

        facts = {"version": None, "backend": None, "settings": None, "ports": []}
        problems = []
        for obj in by_line.get(1, []):
            if "version" in obj:
                facts["version"] = obj["version"]
        facts["backend"] = qv.backend_view(by_line.get(2))
        settings = by_line.get(3, [])
        if settings and not qv.failed(settings[0]):
            facts["settings"] = dict((f, settings[0].get(f)) for f, _k, _m in qv.SETTINGS)
        elif settings:
            problems.append("settings: " + qv.failure_text(settings[0]))
        number = 4
        for port in ports:
            objects = list(by_line.get(number, []))
            number += 1
            if args["counters"]:
                objects += by_line.get(number, [])
                number += 1
            entry = {"port": port}
            for obj in objects:
                if qv.failed(obj):
                    problems.append("port %d: %s" % (port, qv.failure_text(obj)))
                    continue
                command = obj.get("command")
                if command == "get_linkstatus":
                    entry["link_up"] = obj.get("link_state") == 0
                elif command == "get_portstatus":
                    entry["admin"] = "up" if obj.get("port_status") == 1 else "down"
                elif command == "get_rate":
                    entry["speed"] = obj.get("bit_rate")
                elif command == "get_duplex":
                    duplex = obj.get("duplex")
                    entry["duplex"] = duplex.lower() if isinstance(duplex, str) else None
                elif command == "rmon_get":
                    entry["counters"] = dict((c, obj.get(c)) for c in COUNTERS)
            if len(entry) > 1:
                facts["ports"].append(entry)
        # Where the backend view names the mapped ports, the others are no
        # problem of the gateway: they are simply not there.
        view_ports = (facts["backend"] or {}).get("ports")
        if isinstance(view_ports, list):
            mapped = set(p.get("port") for p in view_ports if isinstance(p, dict))
            problems = [
                text for text in problems
                if not text.startswith("port ") or int(text.split()[1].rstrip(":")) in mapped
            ]
        facts["problems"] = problems
        result["ansible_facts"] = {"quorvel": facts}
        result["changed"] = False
        return result
