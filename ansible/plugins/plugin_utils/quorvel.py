# Controller-side work of the quorvel.gateway collection: the batches that
# read and set a gateway through quorvel, the gateway's state as the
# plugins compare it, and the one reader of the backend view.
#
# Nothing here runs on the gateway: the action plugins hand each batch to
# the connection's raw command execution ("quorvel -j ... -b -" with the
# lines on standard input) and parse the JSON array quorvel prints.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import re
import shlex

from ansible.module_utils.common.text.converters import to_bytes
from ansible.plugins.action import ActionBase


class RawAction(ActionBase):
    """An action that reaches the gateway only through the connection's raw
    command execution: nothing copied, no Python run there."""

    TRANSFERS_FILES = False
    _requires_connection = True

    def _execute(self, command, stdin):
        return self._low_level_execute_command(command, in_data=to_bytes(stdin))


def fail_result(result, msg):
    """RESULT, failed with MSG."""
    result["failed"] = True
    result["msg"] = msg
    return result


# Names quorvel takes for its numbers, whole and in any case.
WAN_MODES = ["NONE", "ETH", "DSLXTM", "DSLPTM", "DSLATM", "CELL"]
LED_TYPES = [
    "BROADBANDLED", "BROADBANDLED1", "VOIP0LED", "VOIP1LED", "LTELED",
    "INTERNETLED", "WIFI2GLED", "WIFI5GLED", "DECTLED", "WPSLED",
]
INTERFACE_TYPES = [
    "BOOTING", "LAN", "ETHWAN", "DSLWAN", "GPONWAN", "WIFI2", "WIFI5",
    "WIFI5G2", "FXS1", "FXS2", "SFP", "LTE", "VDSL1", "VDSL2", "POWER",
    "INITDONE", "INTERNET", "DECT", "VOIP0", "VOIP1", "WPS",
]
INTERFACE_STATES = ["DOWN", "UP", "READY", "TRAINING", "ERROR"]

# LED triggers: the collection's name, quorvel's trigger number and the
# kernel trigger the Linux backend selects for it.
TRIGGERS = {
    "none": (0, "none"),
    "timer": (1, "timer"),
    "netdev": (2, "netdev"),
    "nanddisk": (3, "nand-disk"),
    "heartbeat": (4, "heartbeat"),
    "default": (5, "default-on"),
}
LED_MODE_BITS = {"link": 1, "rx": 2, "tx": 4}

# System settings: the record's field (quorvel's JSON name), the key of
# "eth --sys_set" and whether it is a WAN mode (else a flag).
SETTINGS = [
    ("pri_wan", "priwan", True),
    ("sec_wan", "secwan", True),
    ("sec_active", "secActive", False),
    ("qos_enabled", "qosena", False),
    ("ipv6_enabled", "ipv6ena", False),
    ("wanlte_enabled", "wanlteEna", False),
    ("wanphy", "wanphy", True),
]

# An interface name as a batch line carries it without quoting, and as the
# kernel names interfaces: 1 to 15 bytes.
IFNAME = re.compile(r"^[A-Za-z0-9_.@-]{1,15}$")

UNREADABLE = "(cannot be read back)"

_port_spec = dict(
    port=dict(type="int", required=True),
    admin=dict(type="str", choices=["up", "down"]),
    speed=dict(type="int", choices=[10, 100, 1000]),
    duplex=dict(type="str", choices=["full", "half"]),
)
_mirror_spec = dict(
    capture=dict(type="str", required=True),
    mirror=dict(type="str", required=True),
    enabled=dict(type="bool", default=True),
)
_led_spec = dict(
    led=dict(type="raw", required=True),
    trigger=dict(type="str", required=True, choices=sorted(TRIGGERS)),
    brightness=dict(type="int"),
    delay_on=dict(type="int"),
    delay_off=dict(type="int"),
    device=dict(type="str"),
    interval=dict(type="int"),
    mode=dict(type="list", elements="str", choices=["link", "rx", "tx"]),
)
_ifstate_spec = dict(
    type=dict(type="raw", required=True),
    state=dict(type="raw", required=True),
)
_accel_spec = dict(
    started=dict(type="bool"),
    lan_enabled=dict(type="bool"),
    wan_enabled=dict(type="bool"),
    lan=dict(type="list", elements="str"),
    wan=dict(type="list", elements="str"),
)
_settings_spec = dict(
    pri_wan=dict(type="raw"),
    sec_wan=dict(type="raw"),
    sec_active=dict(type="bool"),
    qos_enabled=dict(type="bool"),
    ipv6_enabled=dict(type="bool"),
    wanlte_enabled=dict(type="bool"),
    wanphy=dict(type="raw"),
)

STATE_ARGSPEC = dict(
    quorvel=dict(type="str", default="quorvel"),
    ports=dict(type="list", elements="dict", options=_port_spec),
    mirrors=dict(type="list", elements="dict", options=_mirror_spec),
    leds=dict(type="list", elements="dict", options=_led_spec),
    interface_states=dict(type="list", elements="dict", options=_ifstate_spec),
    acceleration=dict(type="dict", options=_accel_spec),
    settings=dict(type="dict", options=_settings_spec),
    modules_loaded=dict(type="bool"),
)

FACTS_ARGSPEC = dict(
    quorvel=dict(type="str", default="quorvel"),
    ports=dict(type="list", elements="int", default=list(range(1, 16))),
    counters=dict(type="bool", default=True),
)


class QuorvelError(Exception):
    """A declaration quorvel cannot carry out, or a run that failed."""


def named_number(value, names, low, high, what):
    """quorvel's number for VALUE: a number LOW..HIGH or one of NAMES (any case)."""
    if isinstance(value, bool):
        raise QuorvelError("%s: %r is neither a number nor a name" % (what, value))
    if isinstance(value, int):
        number = value
    else:
        text = str(value).strip()
        if re.match(r"^-?[0-9]+$", text):
            number = int(text)
        elif text.upper() in names:
            return names.index(text.upper())
        else:
            raise QuorvelError(
                "%s: %r is neither a number %d..%d nor one of %s"
                % (what, value, low, high, ", ".join(names))
            )
    if number < low or number > high:
        raise QuorvelError("%s: %d is not in %d..%d" % (what, number, low, high))
    return number


def ifname(name, what):
    if not IFNAME.match(name or ""):
        raise QuorvelError(
            "%s: %r is no interface name (1 to 15 letters, digits, _ . @ -)" % (what, name)
        )
    return name


def desired_state(args):
    """The declaration checked and in the form the state is compared in."""
    want = {}
    if args.get("settings"):
        settings = {}
        for field, _key, is_mode in SETTINGS:
            value = args["settings"].get(field)
            if value is None:
                continue
            if is_mode:
                settings[field] = named_number(value, WAN_MODES, 0, 5, "settings." + field)
            else:
                settings[field] = 1 if value else 0
        if settings:
            want["settings"] = settings
    if args.get("modules_loaded") is not None:
        want["modules_loaded"] = bool(args["modules_loaded"])
    if args.get("ports"):
        ports = {}
        for item in args["ports"]:
            port = item["port"]
            if port < 1 or port > 15:
                raise QuorvelError("ports: port %d is not in 1..15" % port)
            if str(port) in ports:
                raise QuorvelError("ports: port %d is declared twice" % port)
            entry = dict((k, item[k]) for k in ("admin", "speed", "duplex") if item.get(k) is not None)
            if not entry:
                raise QuorvelError("ports: port %d declares nothing" % port)
            ports[str(port)] = entry
        want["ports"] = ports
    if args.get("mirrors"):
        mirrors = {}
        for item in args["mirrors"]:
            capture = ifname(item["capture"], "mirrors.capture")
            mirror = ifname(item["mirror"], "mirrors.mirror")
            if capture == mirror:
                raise QuorvelError("mirrors: %s is mirrored onto itself" % capture)
            key = "%s>%s" % (capture, mirror)
            if key in mirrors:
                raise QuorvelError("mirrors: %s to %s is declared twice" % (capture, mirror))
            mirrors[key] = bool(item["enabled"])
        want["mirrors"] = mirrors
    if args.get("leds"):
        leds = {}
        for item in args["leds"]:
            led = named_number(item["led"], LED_TYPES, 0, 32, "leds.led")
            if str(led) in leds:
                raise QuorvelError("leds: LED %d is declared twice" % led)
            leds[str(led)] = led_entry(led, item)
        want["leds"] = leds
    if args.get("interface_states"):
        states = {}
        for item in args["interface_states"]:
            kind = named_number(item["type"], INTERFACE_TYPES, 0, 21, "interface_states.type")
            state = named_number(item["state"], INTERFACE_STATES, 0, 5, "interface_states.state")
            if str(kind) in states:
                raise QuorvelError("interface_states: type %d is declared twice" % kind)
            states[str(kind)] = state
        want["interface_states"] = states
    if args.get("acceleration"):
        accel = dict((k, v) for k, v in args["acceleration"].items() if v is not None)
        others = [k for k in accel if k != "started"]
        if accel.get("started") is False and others:
            raise QuorvelError(
                "acceleration: %s declared with started false" % ", ".join(sorted(others))
            )
        if others:
            accel["started"] = True
        for side in ("lan", "wan"):
            if side in accel:
                names = [ifname(n, "acceleration." + side) for n in accel[side]]
                if len(set(names)) != len(names):
                    raise QuorvelError("acceleration.%s: an interface is listed twice" % side)
                accel[side] = sorted(names)
        if set(accel.get("lan", [])) & set(accel.get("wan", [])):
            raise QuorvelError("acceleration: an interface is listed on both sides")
        if accel:
            want["acceleration"] = accel
    if want.get("modules_loaded") is False and want.get("acceleration", {}).get("started"):
        raise QuorvelError("modules_loaded false stops acceleration, declared started")
    return want


def led_entry(led, item):
    trigger = item["trigger"]
    entry = {"trigger": trigger}
    brightness = item.get("brightness")
    if brightness is not None:
        if brightness < 0 or brightness > 255:
            raise QuorvelError("leds: LED %d: brightness %d is not in 0..255" % (led, brightness))
        if trigger == "none":
            raise QuorvelError("leds: LED %d: trigger none takes no brightness (it is off)" % led)
        entry["brightness"] = brightness
    for delay in ("delay_on", "delay_off"):
        value = item.get(delay)
        if value is None:
            continue
        if trigger != "timer":
            raise QuorvelError("leds: LED %d: %s needs trigger timer" % (led, delay))
        if value < 1:
            raise QuorvelError("leds: LED %d: %s %d is not 1 or more" % (led, delay, value))
        entry[delay] = value
    for key in ("device", "interval", "mode"):
        if item.get(key) is not None and trigger != "netdev":
            raise QuorvelError("leds: LED %d: %s needs trigger netdev" % (led, key))
    if trigger == "netdev":
        if not item.get("device") or not item.get("mode"):
            raise QuorvelError("leds: LED %d: trigger netdev needs device and mode" % led)
        entry["device"] = ifname(item["device"], "leds.device")
        entry["mode"] = sorted(set(item["mode"]))
        if item.get("interval") is not None:
            if item["interval"] < 0:
                raise QuorvelError("leds: LED %d: interval %d is negative" % (led, item["interval"]))
            entry["interval"] = item["interval"]
    return entry


# ---------------------------------------------------------------------------
# Batches


def batch_command(quorvel, force):
    words = [quorvel, "-j"] + (["-f"] if force else []) + ["-b", "-"]
    return " ".join(shlex.quote(w) for w in words)


def run_batch(execute, quorvel, lines, force):
    """Runs LINES in one quorvel batch; returns the objects by line (1-based)."""
    stdin = "".join(line + "\n" for line in lines)
    res = execute(batch_command(quorvel, force), stdin)
    out = res.get("stdout", "")
    try:
        objects = json.loads(out)
    except ValueError:
        raise QuorvelError(
            "%s gave no JSON (status %s): %s"
            % (quorvel, res.get("rc"), (res.get("stderr") or out).strip() or "no output")
        )
    if not isinstance(objects, list):
        raise QuorvelError("%s gave no JSON array" % quorvel)
    by_line = {}
    for obj in objects:
        if not isinstance(obj, dict):
            continue
        if "line" not in obj:
            # An object without a line is the batch's own failure.
            raise QuorvelError("%s: %s" % (quorvel, obj.get("error", "the batch failed")))
        by_line.setdefault(obj["line"], []).append(obj)
    return by_line, res


def failure_text(obj):
    """quorvel's own words for a failed command: its error, and the backend's reason."""
    error = str(obj.get("error") or "failed, status %s" % obj.get("result")).strip()
    error = " ".join(error.split())
    reason = obj.get("reason")
    if reason:
        return "%s (%s)" % (error, reason)
    return error


def failed(obj):
    return "error" in obj or obj.get("result", 0) != 0


def backend_view(objects):
    """The backend view from the objects of a "--backend" batch line.

    None where quorvel or its platform has none (an older quorvel fails
    the line): every kind read from the view is then unreadable.
    """
    for obj in objects or []:
        if isinstance(obj, dict) and obj.get("command") == "view" and "backend" in obj:
            return obj
    return None


def view_leds(view):
    if not view or not isinstance(view.get("leds"), list):
        return None
    return dict((str(e.get("led")), e) for e in view["leds"] if isinstance(e, dict))


def view_interface_states(view):
    if not view or not isinstance(view.get("interface_states"), list):
        return None
    return dict(
        (str(e.get("type")), e.get("state")) for e in view["interface_states"] if isinstance(e, dict)
    )


def view_acceleration(view):
    """The acceleration the view shows: the keys it has (started at least)."""
    accel = view.get("acceleration") if view else None
    if not isinstance(accel, dict) or "started" not in accel:
        return None
    started = bool(accel["started"])
    shown = {"started": started}
    for key in ("lan_enabled", "wan_enabled"):
        if key in accel:
            shown[key] = bool(accel[key]) and started
    for key in ("lan", "wan"):
        if isinstance(accel.get(key), list):
            shown[key] = sorted(accel[key])
    if not started:
        shown.update(lan_enabled=False, wan_enabled=False)
    return shown


def view_modules_loaded(view):
    modules = view.get("modules") if view else None
    if not isinstance(modules, list) or not modules:
        return None
    return all(bool(m.get("loaded")) for m in modules if isinstance(m, dict))


def view_mirrors(view):
    mirrors = view.get("mirrors") if view else None
    if not isinstance(mirrors, list):
        return None
    return set(
        "%s>%s" % (m.get("capture"), m.get("mirror")) for m in mirrors if isinstance(m, dict)
    )


def read_lines(want):
    """The lines of the batch that reads what WANT declares."""
    lines = []
    if "settings" in want:
        lines.append(("settings", "eth -I 1"))
    for port in sorted(want.get("ports", {}), key=int):
        lines.append(("port " + port, "eth -X {0} -Y {0} -Z {0}".format(port)))
    if any(k in want for k in ("leds", "interface_states", "acceleration", "modules_loaded", "mirrors")):
        lines.append(("backend", "--backend"))
    return lines


def read_state(execute, quorvel, want):
    """The gateway's current state of what WANT declares, and the unreadable kinds."""
    lines = read_lines(want)
    by_line, _res = run_batch(execute, quorvel, [text for _what, text in lines], True)
    current = {}
    notes = {}
    view = None
    for number, (what, text) in enumerate(lines, 1):
        objects = by_line.get(number, [])
        if what == "backend":
            view = backend_view(objects)
            continue
        bad = [o for o in objects if failed(o)]
        if bad or not objects:
            raise QuorvelError(
                "reading %s (%s): %s" % (what, text, failure_text(bad[0]) if bad else "no answer")
            )
        if what == "settings":
            obj = objects[0]
            current["settings"] = dict((f, obj.get(f)) for f, _k, _m in SETTINGS)
        else:
            entry = {}
            for obj in objects:
                if obj.get("command") == "get_portstatus":
                    entry["admin"] = "up" if obj.get("port_status") == 1 else "down"
                elif obj.get("command") == "get_rate":
                    entry["speed"] = obj.get("bit_rate")
                elif obj.get("command") == "get_duplex":
                    duplex = obj.get("duplex")
                    entry["duplex"] = duplex.lower() if isinstance(duplex, str) else None
            port = what.split()[1]
            current.setdefault("ports", {})[port] = entry
            # A port without a link has no speed or duplex to tell.
            declared = want["ports"][port]
            if "speed" in declared and not entry.get("speed"):
                notes["ports.%s.speed" % port] = "the port reports no speed (no link)"
            if "duplex" in declared and not entry.get("duplex"):
                notes["ports.%s.duplex" % port] = "the port reports no duplex mode (no link)"
    current_from_view(current, notes, want, view)
    return current, notes, view


def current_from_view(current, notes, want, view):
    no_view = (
        "this quorvel or its platform has no backend view"
        if view is None
        else "the %s backend's view does not show it" % view.get("backend")
    )
    if "modules_loaded" in want:
        loaded = view_modules_loaded(view)
        if loaded is None:
            notes["modules_loaded"] = no_view
        else:
            current["modules_loaded"] = loaded
    if "mirrors" in want:
        mirrors = view_mirrors(view)
        if mirrors is None:
            notes["mirrors"] = no_view + " (the platform has no mirroring query)"
        else:
            current["mirrors"] = dict((k, k in mirrors) for k in want["mirrors"])
    if "acceleration" in want:
        accel = view_acceleration(view)
        if accel is None:
            notes["acceleration"] = no_view + " (the platform has no acceleration query)"
        elif not all(k in accel for k in want["acceleration"]):
            missing = sorted(k for k in want["acceleration"] if k not in accel)
            notes["acceleration"] = "the %s backend's view does not show the acceleration's %s" % (
                view.get("backend"),
                ", ".join(missing),
            )
        else:
            current["acceleration"] = dict((k, accel[k]) for k in want["acceleration"])
    if "interface_states" in want:
        states = view_interface_states(view)
        if states is None:
            notes["interface_states"] = no_view + " (the platform has no interface state query)"
        else:
            current["interface_states"] = dict(
                (k, states.get(k)) for k in want["interface_states"]
            )
    if "leds" in want:
        leds = view_leds(view)
        current_leds = {}
        for led, entry in want["leds"].items():
            if leds is None:
                notes["leds." + led] = no_view + " (the platform has no LED query)"
                continue
            got, why = led_from_view(leds.get(led), entry, view.get("backend"))
            if why:
                notes["leds." + led] = why
            else:
                current_leds[led] = got
        if current_leds:
            current["leds"] = current_leds


# The names of an LED's attributes in the view: the Linux backend shows the
# LED's files in sysfs, the simulator the fields of the record it keeps.
LINUX_LED_FILES = {"delay_on": "delay_on", "delay_off": "delay_off", "interval": "interval",
                   "device": "device_name"}
RECORD_LED_FIELDS = {"delay_on": "delayOn", "delay_off": "delayOff", "interval": "interval",
                     "device": "deviceName"}


def led_from_view(shown, entry, backend):
    """The LED as the view shows it, in ENTRY's keys; or why it cannot be told."""
    if not shown or not shown.get("exists", True):
        return None, "the backend view shows no such LED"
    kernel_trigger = shown.get("trigger_name", shown.get("trigger"))
    if isinstance(kernel_trigger, int):
        names = sorted(TRIGGERS, key=lambda n: TRIGGERS[n][0])
        trigger = names[kernel_trigger] if 0 <= kernel_trigger < len(names) else None
    else:
        trigger = None
        for name, (_number, kernel) in TRIGGERS.items():
            if kernel == kernel_trigger:
                trigger = name
    attrs = shown.get("attributes") or {}
    got = {"trigger": trigger}
    if trigger != entry["trigger"]:
        # Another trigger: the rest need not be compared.
        for key in entry:
            got.setdefault(key, None)
        return got, None

    def number(name):
        try:
            return int(str(attrs[name]).strip())
        except (KeyError, ValueError):
            return None

    files = backend == "linux"
    names = LINUX_LED_FILES if files else RECORD_LED_FIELDS
    for key in ("delay_on", "delay_off", "interval"):
        if key in entry:
            got[key] = number(names[key])
            if got[key] is None:
                return None, "the backend view does not show the LED's %s" % names[key]
    if "device" in entry:
        if names["device"] not in attrs:
            return None, "the backend view does not show the LED's %s" % names["device"]
        got["device"] = str(attrs[names["device"]]).strip()
    if "mode" in entry:
        if files:
            bits = [m for m in ("link", "rx", "tx") if number(m) is not None]
            if len(bits) != 3:
                return None, "the backend view does not show the LED's link, rx and tx"
            got["mode"] = sorted(m for m in bits if number(m))
        else:
            mode = number("mode")
            if mode is None:
                return None, "the backend view does not show the LED's mode"
            got["mode"] = sorted(m for m, bit in LED_MODE_BITS.items() if mode & bit)
    if entry["trigger"] == "none" and number("brightness"):
        # quorvel sets none with the LED off: one lit since is not as declared.
        got["brightness"] = number("brightness")
    if "brightness" in entry and not files:
        # The record keeps the level as it was handed over.
        got["brightness"] = number("brightness")
    elif "brightness" in entry:
        if trigger != "default":
            # The other triggers blink: their level is not what the file shows.
            return None, "a %s LED's level cannot be read back" % trigger
        level, top = number("brightness"), number("max_brightness")
        if level is None or not top:
            return None, "the backend view does not show the LED's brightness"
        want = entry["brightness"]
        scaled = max(1, (want * top + 127) // 255) if want else 0
        got["brightness"] = want if level == scaled else level * 255 // top
    return got, None


# ---------------------------------------------------------------------------
# The difference, as batch lines


def plan(want, current, notes):
    """The lines that bring CURRENT to WANT, each with what it sets."""
    first, lines, last = [], [], []
    if "modules_loaded" in want:
        if current.get("modules_loaded") != want["modules_loaded"] or "modules_loaded" in notes:
            if want["modules_loaded"]:
                first.append(("modules_loaded", "eth -A 1"))
            else:
                last.append(("modules_loaded", "eth -U 1"))
    if "settings" in want:
        have = current.get("settings", {})
        words = [
            "%s=%d" % (key, want["settings"][field])
            for field, key, _m in SETTINGS
            if field in want["settings"] and have.get(field) != want["settings"][field]
        ]
        if words:
            lines.append(("settings", "eth --sys_set " + " ".join(words)))
    for port in sorted(want.get("ports", {}), key=int):
        entry, have = want["ports"][port], current.get("ports", {}).get(port, {})
        if "admin" in entry and have.get("admin") != entry["admin"]:
            lines.append(("ports.%s.admin" % port, "eth -L %s %d" % (port, entry["admin"] == "up")))
        if "speed" in entry and have.get("speed") != entry["speed"]:
            lines.append(("ports.%s.speed" % port, "eth -N %s %d" % (port, entry["speed"])))
        if "duplex" in entry and have.get("duplex") != entry["duplex"]:
            lines.append(
                ("ports.%s.duplex" % port, "eth -O %s %s" % (port, entry["duplex"].capitalize()))
            )
    for key in sorted(want.get("mirrors", {})):
        enabled = want["mirrors"][key]
        if "mirrors" in notes or current["mirrors"].get(key) != enabled:
            capture, mirror = key.split(">")
            lines.append(("mirrors." + key, "eth -M %s %s %d" % (capture, mirror, enabled)))
    if "acceleration" in want:
        lines.extend(plan_acceleration(want["acceleration"], current.get("acceleration"), notes))
    for led in sorted(want.get("leds", {}), key=int):
        entry = want["leds"][led]
        if "leds." + led in notes or current.get("leds", {}).get(led) != entry:
            lines.append(("leds." + led, led_line(led, entry)))
    for kind in sorted(want.get("interface_states", {}), key=int):
        state = want["interface_states"][kind]
        if "interface_states" in notes or current["interface_states"].get(kind) != state:
            lines.append(("interface_states." + kind, "interface -I %s -S %d" % (kind, state)))
    return first + lines + last


def plan_acceleration(want, have, notes):
    lines = []
    if not want.get("started"):
        if "acceleration" in notes or (have or {}).get("started"):
            lines.append(("acceleration.started", "eth -P 1"))
        return lines
    unknown = "acceleration" in notes
    started = unknown or not have.get("started")
    if started:
        # Started anew: which sides a platform then enables is its own
        # (the Linux backend both), so declared ones are set after it. The
        # interfaces attached are those the view showed, or unknown.
        lines.append(("acceleration.started", "eth -S 1"))
        have = {"lan": [] if unknown else have.get("lan", []), "wan": [] if unknown else have.get("wan", [])}
    lan = want.get("lan_enabled", have.get("lan_enabled", True))
    wan = want.get("wan_enabled", have.get("wan_enabled", True))
    if started:
        if "lan_enabled" in want or "wan_enabled" in want:
            lines.append(("acceleration.enabled", "eth -T %d %d" % (lan, wan)))
    elif (lan, wan) != (have.get("lan_enabled"), have.get("wan_enabled")):
        lines.append(("acceleration.enabled", "eth -T %d %d" % (lan, wan)))
    for side, hook in (("lan", "LAN"), ("wan", "WAN")):
        if side not in want:
            continue
        for name in have.get(side) or []:
            if name not in want[side]:
                lines.append(("acceleration.%s.%s" % (side, name), "eth -G %s %s" % (name, hook)))
    for side, hook in (("lan", "LAN"), ("wan", "WAN")):
        for name in want.get(side, []):
            if name not in (have.get(side) or []):
                lines.append(("acceleration.%s.%s" % (side, name), "eth -R %s %s" % (name, hook)))
    return lines


def led_line(led, entry):
    words = ["led", "-T", str(TRIGGERS[entry["trigger"]][0]), "-L", led]
    if "brightness" in entry:
        words += ["-B", str(entry["brightness"])]
    if "delay_on" in entry:
        words += ["-N", str(entry["delay_on"])]
    if "delay_off" in entry:
        words += ["-P", str(entry["delay_off"])]
    if "device" in entry:
        words += ["-D", entry["device"]]
    if "interval" in entry:
        words += ["-I", str(entry["interval"])]
    if "mode" in entry:
        words += ["-M", str(sum(LED_MODE_BITS[m] for m in entry["mode"]))]
    return " ".join(words)


def shown(want, current, notes):
    """CURRENT in WANT's shape, for the diff: unreadable values said as such."""
    before = {}
    for kind, value in want.items():
        if kind in notes:
            before[kind] = UNREADABLE
        elif isinstance(value, dict):
            have = current.get(kind, {})
            entries = {}
            for key in value:
                if "%s.%s" % (kind, key) in notes:
                    entries[key] = UNREADABLE
                else:
                    got = have.get(key)
                    if isinstance(value[key], dict) and isinstance(got, dict):
                        got = dict(
                            (k, UNREADABLE if "%s.%s.%s" % (kind, key, k) in notes else got.get(k))
                            for k in value[key]
                        )
                    entries[key] = got
            before[kind] = entries
        else:
            before[kind] = current.get(kind)
    return before


def mismatches(want, current, notes):
    """The readable declared values that CURRENT does not hold."""
    wrong = []
    for kind, value in want.items():
        if kind in notes:
            continue
        have = current.get(kind)
        if isinstance(value, dict):
            for key, entry in value.items():
                if "%s.%s" % (kind, key) in notes:
                    continue
                got = (have or {}).get(key)
                if isinstance(entry, dict) and isinstance(got, dict):
                    for field, wanted in entry.items():
                        if "%s.%s.%s" % (kind, key, field) in notes:
                            continue
                        if got.get(field) != wanted:
                            wrong.append("%s.%s.%s reads %r" % (kind, key, field, got.get(field)))
                elif got != entry:
                    wrong.append("%s.%s reads %r" % (kind, key, got))
        elif have != value:
            wrong.append("%s reads %r" % (kind, have))
    return wrong
