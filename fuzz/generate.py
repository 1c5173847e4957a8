#!/usr/bin/env python3
"""Remakes the fuzz targets' seed corpora and dictionaries from the sources.

    fuzz/generate.py [host build directory]   (default build/host)

Seeds: the golden tables, written out by the golden_seeds program (built in
the host build, which is configured when missing) into fuzz/<target>/corpus;
identical seeds are kept once and seeds longer than the target's -max_len
(fuzz/targets.txt) are left out.

Dictionaries: fuzz/<target>.dict, from the option tables and word lists of
the tool (src/) and the simulator's state layout (sim/), plus the boundary
numbers below.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FUZZ = os.path.join(ROOT, "fuzz")

# Numbers at the edges of what the commands and records take.
BOUNDARY_NUMBERS = [
    "0", "1", "2", "-1", "4", "5", "7", "9", "10", "15", "16", "21", "22", "32", "33",
    "100", "255", "256", "1000", "65535", "65536", "2147483647", "2147483648",
    "-2147483648", "-2147483649", "4294967295", "4294967296", "18446744073709551615",
    "18446744073709551616", "0x", "0x10", "00", "+1", " 1",
]
# Names the simulated gateway knows (ports and acceleration interfaces).
INTERFACE_NAMES = ["eth0", "eth0_1", "eth0_2", "eth0_4", "eth1", "br0", "lo", "eth1.951",
                   "abcdefghijklmno", "abcdefghijklmnop"]


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def sources(directory):
    text = ""
    for name in sorted(os.listdir(os.path.join(ROOT, directory))):
        path = os.path.join(directory, name)
        if os.path.isdir(os.path.join(ROOT, path)):
            text += sources(path)
        elif name.endswith((".cpp", ".h")):
            text += read(path)
    return text


def literals(text):
    """The C string literals of `text`, escapes left as written."""
    return re.findall(r'"((?:[^"\\\n]|\\.)*)"', text)


def unescape(s):
    return s.encode("utf-8").decode("unicode_escape").encode("latin-1")


def targets():
    out = []
    for line in read("fuzz/targets.txt").splitlines():
        if line.strip() and not line.startswith("#"):
            name, max_len = line.split()
            out.append((name, int(max_len)))
    return out


def args_words(src):
    words = []
    # Subcommands: the entry-point table.
    words += re.findall(r'\{"(\w+)", sys_\w+_Main', src)
    # Option letters of every option string the parsers are given.
    optstrings = re.findall(r'getopt(?:_long)?\([^;"]*"([A-Za-z:]+)"', src)
    optstrings += re.findall(r'k\w*(?:Options|Letters|OptionString)(?:\[\])? = "([A-Za-z:]+)"', src)
    for s in optstrings:
        words += ["-" + c for c in s if c != ":"]
    # Long options: the eth option table and the cpu one.
    words += ["--" + n for n in re.findall(r"\{'\w', \"(\w+)\"", src)]
    words += ["--" + n for n in re.findall(r'\{"(\w+)", qv::\w+_argument', src)]
    words += ["-h", "--help", "--", "-", "="]
    # Keys: those the long syntax compares, and every key= of the usage lines.
    words += [k + "=" for k in re.findall(r'iequals\(kv\.key, "(\w+)"\)', src)]
    for lit in literals(src):
        if "quorvel " in lit:
            words += [k + "=" for k in re.findall(r"\b([A-Za-z_]\w*)=", lit)]
    # Value words: switch words, modes, hooks, link states, event names.
    words += re.findall(r'iequals\((?!kv\.key)[\w.]+, "(\w+)"\)', src)
    for table in re.findall(r"k(?:Modes|Events)\[\] = \{([^}]*)\}", src):
        words += literals(table)
    return words + INTERFACE_NAMES + BOUNDARY_NUMBERS


def ppa_cfg_words(src):
    keywords = re.findall(r'\{"(\w+)", PPA_HOOK_\w+', read("src/eth/ppa_cfg.cpp"))
    words = [k + ":" for k in keywords] + keywords
    words += ["#", ":", " ", "\n", "\r\n", "\t", "\x00", ":" + keywords[0] + ":"]
    return words + INTERFACE_NAMES + ["x" * 16, "x" * 64]


def batch_words(src):
    # The command words again, and what a line is made of.
    words = args_words(src) + ["-j", "--json", "-b", "--batch", "-f", "--force", "-p",
                                "--prometheus", "-o", "--output"]
    return words + ["#", " ", "\t", "\n", "\r\n", "'", '"', "\\", "''", '""', "x" * 64]


def netdev_words(src):
    return [":", " ", "\n", "|", "Inter-|", "face |bytes", "eth0:", "lo:"] + INTERFACE_NAMES


def cpuinfo_words(src):
    words = re.findall(r'strstr\(\w+, "(\w+)"\)', read("src/cpu/cpu.cpp"))
    return words + ["\n", ":", "\t: ", "processor\t: 0\n", "model name\t: "]


def sim_state_words(src):
    sim = sources("sim")
    words = re.findall(r'kHeader\[\] = "([^"]+)"', sim)
    words += re.findall(r'kHeaderPrefix\[\] = "([^"]+)"', sim)
    words += re.findall(r'is\("(\w+)"\)', sim)
    words += [n + "=" for n in re.findall(r'Field\{"(\w+)"', sim)]
    words += [n + "=" for n in re.findall(r"QVSIM_FIELD\([A-Z]\w*, (\w+),", sim)]
    words += ["\n", " ", ",", "=", '""', '"', "\\\\", '\\"', "\\0", "\\x", "\\x00", "\\xff", "#"]
    return words + BOUNDARY_NUMBERS


def led_files_words(src):
    linux = read("linux/led.cpp") + read("linux/led_text.cpp")
    words = literals(re.search(r"kTrigger\[\]\[\d+\] = \{([^}]*)\}", linux).group(1))
    words += ["[" + w + "]" for w in words]
    words += ["kbd-numlock", "disk-activity", "[", "]", "[]", " ", "\n", "\t", "\x00", "-",
              "x" * 64]
    return words + BOUNDARY_NUMBERS


def linux_conf_words(src):
    conf = read("linux/conf.cpp")
    table = re.search(r"kDirectives\[\] = \{(.*?)\n\};", conf, re.S).group(1)
    words = re.findall(r'\{"(\w+)", \d', table)
    for names in re.findall(r'k(?:Hardware|Software)\[\] =\s*((?:"[^"]*"\s*)+);', conf):
        for lit in literals(names):
            words += [w for w in unescape(lit).decode("latin-1").split("\0") if w]
    words += ["hw:", "sw:", "raw:", "4:", "timer", "on", "off", "/", "/usr/sbin/nft",
              "/var/lib/quorvel/linux.state", "lan1", "wan", "green:power", "sch_ingress",
              "#", " ", "\t", "\n", "\r\n", "\x00", ".", "..", "x" * 16, "x" * 64]
    return words + BOUNDARY_NUMBERS


# Seeds of targets whose input no golden table holds.
EXTRA_SEEDS = {
    # The first byte picks the trigger looked for (fuzz/led_files.cpp).
    "led_files": [
        b"\x01none [timer] heartbeat netdev\n",
        b"\xf2[none] kbd-scrolllock kbd-numlock kbd-capslock disk-activity netdev\n",
        b"\x0b100\n",
        b"\x00-5\n",
        b"\x06none kbd-numlock [kbd-numlock]\n",
    ],
    "linux_conf": [
        read("packaging/linux.conf").encode(),
        "".join(l[1:] + "\n" for l in read("packaging/linux.conf").splitlines()
                if l.startswith("#") and not l.startswith("# ") and len(l) > 1).encode(),
        b"port 1 lan1\nport 1 lan2\nport 2 lan1\nwindow 0\nprot 3 x\n",
        b"event 0 raw:0x1b\nevent 5 4:17\nevent 1 sw:task-clock\npattern 5 timer 250 750\n"
        b"state 21 32\nled 32 amber:wan\noffload on\nstore /data/q.state\n",
        b"module veth\nmodule veth\nport 1 a b c d e f g h\n",
    ],
}


def netlink_words(src):
    # Message types, flags and errors as the fuzzing host lays them out
    # (little-endian), and lengths at the edges.
    words = ["\x02\x00", "\x03\x00", "\x10\x00", "\x10\x00\x00\x00", "\x02\x00\x00\x00",
             "\x00\x01", "\x00\x02", "\x00\x03", "\x02\x00\x00\x00\x00\x00\x00\x00",
             "\xea\xff\xff\xff", "\xa1\xff\xff\xff", "\x00\x00\x00\x00", "\xff\xff\xff\xff",
             "\x04\x00", "\x05\x00", "\x08\x00", "\xcc\x00", "\xff\xff", "\x00\x80"]
    return words


def netlink_seeds():
    """Replies of a kernel to the fuzz target's exchanges, in its input's records."""
    import struct

    def attr(t, data):
        a = struct.pack("<HH", 4 + len(data), t) + data
        return a + b"\0" * (-len(a) % 4)

    def msg(t, flags, family, attrs=b""):
        body = family + b"\0" * (-len(family) % 4) + attrs
        return struct.pack("<IHHII", 16 + len(body), t, flags, 0, 0) + body

    def record(protocol, k, data):
        return bytes([protocol | k << 1 | 8]) + struct.pack("<H", len(data)) + data

    ifinfo = bytes(16)
    stats = struct.pack("<24Q", *range(1, 25))
    link = msg(16, 0, ifinfo, attr(33, b"\1") + attr(16, b"\6") + attr(23, stats))
    family = msg(16, 0, b"\1\1\0\0", attr(1, struct.pack("<H", 0x20)))
    modes = msg(0x20, 0, b"\2\1\0\0",
                attr(2, struct.pack("<I", 100)) + attr(3, b"\1") + attr(4, b"\0"))
    ack = msg(2, 0x100, struct.pack("<i", 0) + bytes(16))
    error = msg(2, 0x300, struct.pack("<i", -95) + bytes(16), attr(1, b"busy\0"))
    done = msg(3, 2, struct.pack("<i", -71), attr(1, b"cut\0"))
    return {
        "links": record(0, 0, link) + record(0, 1, link) + record(0, 2, ack),
        "ethtool": record(1, 0, family) + record(1, 1, modes) + record(1, 2, ack)
        + record(1, 3, modes),
        "errors": record(0, 0, error) + record(0, 1, link + done) + record(1, 1, error),
        "dump": record(0, 3, link + link) + record(0, 3, done),
    }


def modules_words(src):
    linux = sources("linux")
    words = re.findall(r'"(\.ko[^"]*)"', linux)
    return words + [".ko", ".ko.xz", ".ko.gz", ".ko.zst", ":", ": ", " ", "\t", "\n", "\n==\n",
                    "/", "kernel/", "kernel/net/sched/", "-", "_", "\x00", "x" * 56]


# Seeds of targets whose input no golden table holds: the first byte picks
# the module looked for (fuzz/modules.cpp).
MODULES_SEEDS = [
    b"\x01kernel/net/sched/act_mirred.ko:\nkernel/net/netfilter/nf_tables.ko.xz: "
    b"kernel/net/netfilter/nfnetlink.ko.xz\n==\nkernel/net/ipv6/ipv6.ko\n",
    b"\x02kernel/net/netfilter/nf_tables.ko.xz: kernel/net/netfilter/nfnetlink.ko.xz\n",
    b"\x03kernel/drivers/leds/trigger/ledtrig-timer.ko.zst:\n",
    b"\x05==\nkernel/net/ipv6/ipv6.ko\n==\nkernel/x.ko\n",
    b"\x04/abs/x-y.ko.gz:\n",
    # A line holding a NUL byte, looked up as "a".
    b"\x00?\x00\x06nel/a.ko:\x11",
]
EXTRA_SEEDS["modules"] = MODULES_SEEDS


DICTIONARIES = {
    "netlink": netlink_words,
    "args": args_words,
    "ppa_cfg": ppa_cfg_words,
    "netdev": netdev_words,
    "cpuinfo": cpuinfo_words,
    "sim_state": sim_state_words,
    "batch": batch_words,
    "led_files": led_files_words,
    "linux_conf": linux_conf_words,
    "modules": modules_words,
}


def dict_entry(word):
    data = word if isinstance(word, bytes) else word.encode("latin-1")
    out = ""
    for b in data:
        if b in (0x22, 0x5C):
            out += "\\" + chr(b)
        elif 0x20 <= b < 0x7F:
            out += chr(b)
        else:
            out += "\\x%02X" % b
    return '"' + out + '"'


def write_dictionary(name, words):
    seen, lines = set(), []
    for w in words:
        if w and w not in seen:
            seen.add(w)
            lines.append(dict_entry(w))
    path = os.path.join(FUZZ, name + ".dict")
    with open(path, "w", encoding="ascii") as f:
        f.write("# Made by fuzz/generate.py from the sources; do not edit.\n")
        f.write("\n".join(lines) + "\n")
    return len(lines)


def build_seeder(build):
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "host"], cwd=ROOT, check=True)
    subprocess.run(["cmake", "--build", build, "--target", "golden_seeds", "quorvel", "-j4"],
                   cwd=ROOT, check=True)


def write_corpora(build, limits):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([os.path.join(build, "tests", "golden_seeds"), out,
                        os.path.join(build, "quorvel"), "--gtest_brief=1"], check=True)
        counts = {}
        for name, max_len in limits:
            corpus = os.path.join(FUZZ, name, "corpus")
            shutil.rmtree(corpus, ignore_errors=True)
            os.makedirs(corpus)
            seeds = os.path.join(out, name)
            seen = set()
            named = []
            for seed in sorted(os.listdir(seeds)) if os.path.isdir(seeds) else []:
                with open(os.path.join(seeds, seed), "rb") as f:
                    named.append((seed, f.read()))
            for i, data in enumerate(EXTRA_SEEDS.get(name, [])):
                named.append(("seed%02d" % i, data))
            for seed, data in named:
                if len(data) > max_len or data in seen:
                    continue
                seen.add(data)
                with open(os.path.join(corpus, seed), "wb") as f:
                    f.write(data)
            if name == "netlink":
                for seed, data in sorted(netlink_seeds().items()):
                    with open(os.path.join(corpus, seed), "wb") as f:
                        f.write(data)
                    seen.add(data)
            counts[name] = len(seen)
        return counts


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "host"))
    limits = targets()
    missing = {n for n, _ in limits} ^ set(DICTIONARIES)
    if missing:
        sys.exit("fuzz/targets.txt and generate.py disagree about: " + " ".join(sorted(missing)))
    src = sources("src")
    build_seeder(build)
    counts = write_corpora(build, limits)
    for name, _ in limits:
        n = write_dictionary(name, DICTIONARIES[name](src))
        print("%-10s %4d seeds, %3d dictionary entries" % (name, counts[name], n))


if __name__ == "__main__":
    main()
