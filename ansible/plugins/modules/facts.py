#!/usr/bin/python
# The work is done on the controller by the action plugin of the same name
# (plugins/action/facts.py); this file holds its documentation.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: facts
short_description: Gather a gateway's ports, counters, settings, backend view and quorvel version
version_added: 1.0.0
description:
  - Reads the gateway in one C(quorvel -j -f -b -) run through the connection's raw
    command execution (no Python on the gateway) and sets the fact C(quorvel).
  - Ports whose every query fails (a port the Linux backend does not map) are
    left out; their failures are listed under C(quorvel.problems), but for ports
    the backend view shows are not mapped.
author:
  - quorvel developers
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
options:
  quorvel:
    description: The quorvel program on the gateway.
    type: str
    default: quorvel
  ports:
    description: The switch ports to read.
    type: list
    elements: int
    default: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]
  counters:
    description: Whether to read each port's traffic counters (C(eth -J)).
    type: bool
    default: true
seealso:
  - module: quorvel.gateway.state
"""

EXAMPLES = r"""
- name: Read the gateway
  quorvel.gateway.facts:
    ports: [1, 2, 3, 4]

- name: Show what port 1 received
  ansible.builtin.debug:
    msg: "{{ (quorvel.ports | selectattr('port', 'equalto', 1) | first).counters.rx_bytes }}"
"""

RETURN = r"""
ansible_facts:
  description: The gateway as quorvel reads it.
  returned: always
  type: dict
  contains:
    quorvel:
      description: The gateway.
      type: dict
      contains:
        version:
          description: quorvel's version.
          type: str
          sample: 0.2.0
        backend:
          description: The backend view (C(quorvel --backend)); null where quorvel has none.
          type: dict
        settings:
          description: The system settings, by the names of C(eth -I 1)'s JSON.
          type: dict
          sample: {"pri_wan": 1, "sec_wan": 0, "sec_active": 0, "qos_enabled": 1,
                   "ipv6_enabled": 1, "wanlte_enabled": 0, "wanphy": 0}
        ports:
          description: Each port read, with link_up, admin, speed, duplex and counters.
          type: list
          elements: dict
          sample: [{"port": 1, "link_up": true, "admin": "up", "speed": 1000,
                    "duplex": "full", "counters": {"rx_bytes": 4295968296}}]
        problems:
          description: The queries that failed, with quorvel's message and reason.
          type: list
          elements: str
"""
