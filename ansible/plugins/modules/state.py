#!/usr/bin/python
# The work is done on the controller by the action plugin of the same name
# (plugins/action/state.py); this file holds its documentation.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: state
short_description: Declare a gateway's ports, LEDs, acceleration and settings, applied through quorvel
version_added: 1.0.0
description:
  - Brings a home gateway to the declared state by running C(quorvel) on it through
    the connection's raw command execution. Nothing runs on the gateway but
    C(quorvel) (no Python, no file copied). Plays need C(gather_facts) set to false
    (or M(quorvel.gateway.facts) in its place).
  - One C(quorvel -j -f -b -) run reads what the task declares (the port and system
    setting queries, and the backend view (C(quorvel --backend)) for what the
    platform has no query of (LED triggers, acceleration, interface states,
    modules, mirroring)).
  - A second batch run (without C(-f)) sets only what differs, one command a line;
    the first failing line fails the task with quorvel's message and the backend's
    reason, and nothing after it is applied. A third run reads the result back;
    a readable value that does not hold what was set fails the task.
  - Where a value cannot be read back (a platform or an older quorvel without a
    backend view, such as the maker's gateway for LEDs), the result says so under
    C(unreadable) and the setting is applied and reported as changed on every run,
    never taken as unchanged.
  - Supports check mode (reports the lines it would run and changes nothing) and
    diff mode (the declared values before and after).
author:
  - quorvel developers
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
options:
  quorvel:
    description: The quorvel program on the gateway, a path or a name the gateway's shell finds.
    type: str
    default: quorvel
  ports:
    description: Switch ports; only the keys given are compared and set.
    type: list
    elements: dict
    suboptions:
      port:
        description: The switch port, 1 to 15.
        type: int
        required: true
      admin:
        description: Administrative state (C(eth -L), read with C(eth -X)).
        type: str
        choices: [up, down]
      speed:
        description:
          - Bit rate in Mbit/s (C(eth -N), read with C(eth -Y)).
          - A port that reports no speed (no link) cannot be read back; it is set and
            reported as changed.
        type: int
        choices: [10, 100, 1000]
      duplex:
        description: Duplex mode (C(eth -O), read with C(eth -Z)); as I(speed) for a port without a link.
        type: str
        choices: [full, half]
  mirrors:
    description:
      - Port mirroring (C(eth -M capture mirror 1|0)). The platform has no query;
        it is read from the backend view where that shows it, else applied every run.
    type: list
    elements: dict
    suboptions:
      capture:
        description: The interface whose traffic is copied.
        type: str
        required: true
      mirror:
        description: The interface the copies go out of.
        type: str
        required: true
      enabled:
        description: Whether the capture interface mirrors to the mirror interface.
        type: bool
        default: true
  leds:
    description:
      - LEDs (C(quorvel led)). The whole LED command is run when any declared value
        differs; values not declared take quorvel's defaults then.
      - The level (brightness) is read back for the C(default) trigger only; for the
        blinking triggers it cannot be, and an LED declaring it is applied every run.
    type: list
    elements: dict
    suboptions:
      led:
        description: LED type, 0 to 32, or its name (C(INTERNETLED), any case).
        type: raw
        required: true
      trigger:
        description: The trigger.
        type: str
        required: true
        choices: [default, heartbeat, nanddisk, netdev, none, timer]
      brightness:
        description: Level, 0 to 255 (not with C(none), which is off).
        type: int
      delay_on:
        description: Milliseconds on, 1 or more (C(timer) only).
        type: int
      delay_off:
        description: Milliseconds off, 1 or more (C(timer) only).
        type: int
      device:
        description: The network device (C(netdev) only, required there).
        type: str
      interval:
        description: Blink interval in milliseconds (C(netdev) only).
        type: int
      mode:
        description: What the LED shows (C(netdev) only, required there).
        type: list
        elements: str
        choices: [link, rx, tx]
  interface_states:
    description:
      - Interface states reported to the platform (C(quorvel interface)). Read from
        the backend view where it keeps them (the Linux backend), else applied every run.
    type: list
    elements: dict
    suboptions:
      type:
        description: Interface type, 0 to 21, or its name (C(INTERNET), any case).
        type: raw
        required: true
      state:
        description: State, 0 to 5, or its name (C(DOWN), C(UP), C(READY), C(TRAINING), C(ERROR)).
        type: raw
        required: true
  acceleration:
    description:
      - Packet acceleration. Read from the backend view; where it cannot be, it is
        started afresh every run (C(eth -S 1)), so interfaces not listed are then
        no longer attached.
    type: dict
    suboptions:
      started:
        description:
          - Whether acceleration runs (C(eth -S 1), C(eth -P 1)). Any other key
            declared implies true.
        type: bool
      lan_enabled:
        description: Acceleration of the LAN side (C(eth -T)).
        type: bool
      wan_enabled:
        description: Acceleration of the WAN side (C(eth -T)).
        type: bool
      lan:
        description: Every interface attached on the LAN side (C(eth -R), C(eth -G)); others are detached.
        type: list
        elements: str
      wan:
        description: Every interface attached on the WAN side; others are detached.
        type: list
        elements: str
  settings:
    description: System settings (the fields of C(eth -I 1)), set with one C(eth --sys_set) of the differing ones.
    type: dict
    suboptions:
      pri_wan:
        description: Primary WAN mode, 0 to 5 or C(NONE), C(ETH), C(DSLxTM), C(DSLPTM), C(DSLATM), C(CELL).
        type: raw
      sec_wan:
        description: Secondary WAN mode, as I(pri_wan).
        type: raw
      sec_active:
        description: Whether the secondary WAN is active.
        type: bool
      qos_enabled:
        description: QoS.
        type: bool
      ipv6_enabled:
        description: IPv6.
        type: bool
      wanlte_enabled:
        description: LTE WAN.
        type: bool
      wanphy:
        description: WAN PHY mode, as I(pri_wan).
        type: raw
  modules_loaded:
    description:
      - Whether the system modules are loaded (C(eth -A 1), run first, or C(eth -U 1),
        run last, which also stops acceleration).
    type: bool
notes:
  - Runs on the controller only; the gateway needs C(quorvel) and a POSIX shell.
  - Lines set are one quorvel command each, so a failure stops before the next one.
seealso:
  - module: quorvel.gateway.facts
"""

EXAMPLES = r"""
- name: Ports, LEDs and acceleration of a four-port gateway
  quorvel.gateway.state:
    ports:
      - {port: 1, admin: up, speed: 1000, duplex: full}
      - {port: 4, admin: down}
    leds:
      - {led: INTERNETLED, trigger: netdev, device: eth1, mode: [link, rx, tx], interval: 100}
      - {led: 0, trigger: timer, delay_on: 500, delay_off: 500}
    acceleration:
      lan: [eth0_1, eth0_2]
      wan: [eth1]
    settings:
      pri_wan: ETH
      qos_enabled: true
    modules_loaded: true

- name: Report the internet as up
  quorvel.gateway.state:
    interface_states:
      - {type: INTERNET, state: UP}

- name: Stop mirroring and acceleration
  quorvel.gateway.state:
    quorvel: /usr/sbin/quorvel
    mirrors:
      - {capture: eth0_1, mirror: eth0_4, enabled: false}
    acceleration:
      started: false
"""

RETURN = r"""
commands:
  description: The quorvel batch lines that set the difference (in check mode, that would).
  returned: always
  type: list
  elements: str
  sample: ["eth -N 2 100", "led -T 1 -L 5 -N 500 -P 500"]
applied:
  description: The lines that ran and succeeded.
  returned: when lines ran
  type: list
  elements: str
not_applied:
  description: The lines after the failing one, which did not run.
  returned: on a failing line
  type: list
  elements: str
unreadable:
  description: What could not be read back, and why; each is set and reported as changed.
  returned: always
  type: dict
  sample: {"leds.5": "this quorvel or its platform has no backend view (the platform has no LED query)"}
before:
  description: The declared values as the gateway held them.
  returned: always
  type: dict
after:
  description: The declared values as read back (in check mode, as they would be).
  returned: always
  type: dict
reason:
  description: The backend's reason for a failed line, where it gave one.
  returned: on a failing line
  type: str
"""
