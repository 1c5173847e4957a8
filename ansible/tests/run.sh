#!/bin/sh
# Tests of the quorvel.gateway collection with the real ansible-playbook:
#   - ansible-doc renders each plugin's documentation;
#   - ansible-lint finds nothing in the collection and its example;
#   - playbooks against the simulated gateway over the local connection
#     (every kind, check mode, diff mode, a second run, a failure in the
#     middle, refused declarations), checked in the simulator's journal;
#   - with --bed, the example playbook against the Linux backend in the
#     kernel bed over SSH (bed.sh).
#
# usage: ansible/tests/run.sh [--tool PATH] [--mips] [--bed]
# The tool defaults to build/host/quorvel of this source tree, linked with
# the simulator; with --mips it is a big-endian MIPS build (build/mips/quorvel
# by default), which the playbooks run under qemu-mips -L /usr/mips-linux-gnu
# through a wrapper (not with --bed, whose guest is x86-64). Prints one line a test and "ansible: P passed, F failed";
# exits 0 when every test passed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
collection=$(dirname "$here")
top=$(dirname "$collection")
tool=$top/build/host/quorvel
bed=""
mips=""
given=""
while [ $# -gt 0 ]; do
  case $1 in
    --tool) given=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --mips) mips=yes; shift ;;
    --bed) bed=yes; shift ;;
    *) echo "usage: ansible/tests/run.sh [--tool PATH] [--mips] [--bed]" >&2; exit 2 ;;
  esac
done
[ -z "$mips" ] || [ -z "$bed" ] || { echo "ansible/tests/run.sh: --mips and --bed do not go together" >&2; exit 2; }
[ -z "$mips" ] || tool=$top/build/mips/quorvel
[ -z "$given" ] || tool=$given
[ -x "$tool" ] || { echo "ansible/tests/run.sh: no tool at $tool (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/collections/ansible_collections/quorvel" "$work/home"
ln -s "$collection" "$work/collections/ansible_collections/quorvel/gateway"
# The path names the ansible_collections directory itself: ansible takes
# either form, and ansible-lint looks for collections beside the last
# element of the path it is given.
export ANSIBLE_COLLECTIONS_PATH="$work/collections/ansible_collections"
export ANSIBLE_HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/home/tmp"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_DEPRECATION_WARNINGS=0
export PYTHONDONTWRITEBYTECODE=1
export ANSIBLE_CALLBACK_PLUGINS="$here/callback" ANSIBLE_CALLBACKS_ENABLED=results
export ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
export QUORVEL_SIM_STATE="$work/sim/state" QUORVEL_SIM_JOURNAL="$work/sim/journal"
unset QUORVEL_SIM_RESULT QUORVEL_SIM_VALUE
if [ -n "$mips" ]; then
  # The gateway's quorvel is one program: a wrapper runs the target's.
  printf '#!/bin/sh\nexec qemu-mips -L /usr/mips-linux-gnu %s "$@"\n' "$tool" >"$work/quorvel"
  chmod +x "$work/quorvel"
  tool=$work/quorvel
fi

passed=0
failed=0
number=0
current=""
problem=""
begin() {
  current=$1
  problem=""
  number=$((number + 1))
}
bad() { problem="$problem
# $*"; }
skipped=0
skip_test() { # REASON: the test did not run
  skipped=$((skipped + 1))
  echo "ok $number - $current # SKIP $1"
  current=""
}
end() {
  [ -n "$current" ] || return 0
  if [ -z "$problem" ]; then
    passed=$((passed + 1))
    echo "ok $number - $current"
  else
    failed=$((failed + 1))
    echo "not ok $number - $current$problem"
  fi
}

# A fresh simulated gateway with an empty journal.
fresh() {
  rm -rf "$work/sim"
  mkdir -p "$work/sim"
  : >"$QUORVEL_SIM_JOURNAL"
}

# What the platform was asked to change: the journal without its queries.
settings_made() {
  grep -Ev '^(fapi_sys_get|fapi_port_get|fapi_get_portid|fapi_rmon_get|fapi_processorstat_get)' \
    "$QUORVEL_SIM_JOURNAL" | sed 's/ -> .*//' || true
}

# ansible-playbook PLAYBOOK [ARGS...] against the simulator, in a network
# namespace of its own where the interfaces lan1, lan2, lan3 and wan exist
# (quorvel looks acceleration and mirroring names up in /proc/net/dev). The
# task results go to $work/out.json (callback/results.py), the screen output
# to $work/log; sets $status.
playbook() {
  book=$1
  shift
  status=0
  rm -f "$work/out.json"
  QUORVEL_TEST_RESULTS="$work/out.json" unshare -rn sh -c '
    ip link add lan1 type veth peer name lan2 &&
    ip link add lan3 type veth peer name wan &&
    exec "$@"' sh ansible-playbook -i "$here/sim/inventory.yml" \
    -e quorvel_program="$tool" "$here/sim/$book" "$@" >"$work/log" 2>&1 ||
    status=$?
}

# The result of the first task named NAME in $work/out.json.
result() {
  jq -c --arg name "$1" \
    '[.tasks[] | select(.task == $name) | .result][0]' "$work/out.json"
}
expect_status() {
  [ "$status" -eq "$1" ] ||
    bad "ansible-playbook exited $status, not $1: $(tail -c 3000 "$work/log")"
}
expect_jq() { # LABEL JSON FILTER: the filter is true of the JSON
  if ! printf '%s' "$2" | jq -e "$3" >/dev/null 2>&1; then
    bad "$1: not $3 in $(printf '%s' "$2" | head -c 3000)"
  fi
}
expect_text() { # LABEL WANT GOT
  [ "$2" = "$3" ] || bad "$1: expected
$2
# and got
$3"
}

has_view() { printf '%s\n' --backend | "$tool" -j -f -b - 2>/dev/null | jq -e '.[0].command == "view"' >/dev/null 2>&1; }

# ---------------------------------------------------------------------------

begin "ansible-doc renders each plugin's documentation"
for plugin in state facts; do
  if ! ansible-doc "quorvel.gateway.$plugin" >"$work/doc" 2>"$work/doc.err"; then
    bad "ansible-doc quorvel.gateway.$plugin failed: $(cat "$work/doc.err")"
  elif [ -s "$work/doc.err" ]; then
    bad "ansible-doc quorvel.gateway.$plugin warned: $(cat "$work/doc.err")"
  else
    for part in OPTIONS EXAMPLES "RETURN VALUES" quorvel; do
      grep -q "$part" "$work/doc" || bad "ansible-doc quorvel.gateway.$plugin shows no $part"
    done
  fi
done
listed=$(ansible-doc -l quorvel.gateway 2>&1 | awk '{ print $1 }' | tr '\n' ' ')
expect_text "ansible-doc -l" "quorvel.gateway.facts quorvel.gateway.state " "$listed"
end

begin "ansible-lint: the collection and its example playbook, no warning"
if ! (cd "$collection" && ansible-lint --offline --nocolor -p --profile production) \
  >"$work/lint" 2>&1; then
  bad "ansible-lint failed: $(cat "$work/lint")"
elif grep -Eq 'WARNING| [1-9][0-9]* warning\(s\)' "$work/lint"; then
  bad "ansible-lint warned: $(cat "$work/lint")"
fi
end

begin "every kind: one run sets each, in order, with the records the platform expects"
fresh
playbook every_kind.yml
expect_status 0
expect_text "the platform's changes" 'fapi_sys_init
fapi_sys_set priWan=3 secWan=5 secActive=1 qosEnabled=1 ipv6Enabled=1 wanlteEnabled=0 wanphy=1
fapi_port_setstatus port=2 status=0
fapi_port_setbitrate port=2 rate=10
fapi_port_setDuplexMode port=2 mode="Half"
fapi_port_setbitrate port=3 rate=100
fapi_EnablePortMirror capture="lan1" mirror="lan3"
fapi_sys_ppa_init param=10,-1,-1,-1,-1,-1 flag=0 reserved=0,0,0
fapi_sys_ppa_enable enable_lan=1 enable_wan=0 reserved=0
fapi_sys_if_attach ifName="lan1" auxIfName="" hook=0
fapi_sys_if_attach ifName="lan2" auxIfName="" hook=0
fapi_sys_if_attach ifName="wan" auxIfName="" hook=1
FAPI_LEDSetAttribute led=0 trigger=1 brightness=50 delayOn=100 delayOff=300
FAPI_LEDSetAttribute led=5 trigger=2 mode=5 brightness=100 interval=100 deviceName="wan"
FAPI_InterfaceSetState type=16 state=3 arg=0' "$(settings_made)"
r=$(result "Declare every kind")
expect_jq "result" "$r" '.changed == true and (.failed // false) == false'
expect_jq "read back" "$r" '.after.ports == {"2": {"admin": "down", "speed": 10, "duplex": "half"}, "3": {"speed": 100}}'
end

begin "every kind, second run: readable kinds left alone, the unreadable ones said so and set again"
: >"$QUORVEL_SIM_JOURNAL"
playbook every_kind.yml
expect_status 0
r=$(result "Declare every kind")
expect_jq "changed exactly when something cannot be read back" "$r" \
  '.changed == ((.unreadable | length) > 0)'
expect_jq "no port or setting set again" "$r" \
  '[.commands[] | select(test("^eth (-[LNO] |--sys_set)"))] == []'
if ! has_view; then
  expect_jq "without a backend view" "$r" \
    '(.unreadable | keys) == ["acceleration", "interface_states", "leds.0", "leds.5", "mirrors", "modules_loaded"]'
  expect_jq "shown as unreadable before" "$r" '.before.leds["5"] == "(cannot be read back)"'
fi
if settings_made | grep -Eq '^fapi_(port_set|sys_set)'; then
  bad "ports or settings set again: $(settings_made)"
fi
end

begin "ports and settings: the second run changes nothing (changed=0) and sets nothing"
fresh
playbook ports_settings.yml
expect_status 0
expect_jq "first run" "$(result "Declare ports and settings")" \
  '.changed and .commands == ["eth --sys_set priwan=5 qosena=1", "eth -L 1 0", "eth -N 2 10", "eth -O 2 Half"]'
: >"$QUORVEL_SIM_JOURNAL"
playbook ports_settings.yml
expect_status 0
expect_jq "second run" "$(result "Declare ports and settings")" \
  '(.changed | not) and .commands == [] and .unreadable == {}'
expect_jq "recap" "$(jq -c .stats.sim "$work/out.json")" '.changed == 0'
expect_text "the platform's changes on the second run" "" "$(settings_made)"
end

begin "ports that report no speed or duplex (no link): set, said so, never a failure or unchanged"
fresh
QUORVEL_SIM_VALUE=bitRate=0,duplexMode=2 playbook ports_settings.yml
expect_status 0
r=$(result "Declare ports and settings")
expect_jq "result" "$r" '.changed and ((.unreadable | keys) == ["ports.15.duplex", "ports.15.speed", "ports.2.duplex", "ports.2.speed"])'
expect_jq "before" "$r" '.before.ports["2"] == {"speed": "(cannot be read back)", "duplex": "(cannot be read back)"}'
expect_jq "after" "$r" '.after.ports["15"] == {"admin": "up", "speed": 1000, "duplex": "full"}'
expect_jq "set" "$r" '.applied | index("eth -N 15 1000") != null and index("eth -O 15 Full") != null'
end

begin "check mode and diff mode: what would change, and nothing changed"
fresh
playbook check_diff.yml
expect_status 0
expect_text "the platform's changes" "" "$(settings_made)"
end

begin "a failing line fails the task with quorvel's message; nothing after it is set"
fresh
QUORVEL_SIM_RESULT=fapi_port_setbitrate=-5 playbook failure.yml
expect_status 0
expect_jq "recap" "$(jq -c .stats.sim "$work/out.json")" '.rescued == 1 and .failures == 0'
expect_text "the platform's changes" 'fapi_sys_set priWan=0 secWan=0 secActive=0 qosEnabled=1 ipv6Enabled=0 wanlteEnabled=0 wanphy=0
fapi_port_setstatus port=2 status=0
fapi_port_setbitrate port=2 rate=100' "$(settings_made)"
end

begin "LEDs through the backend view: left alone as declared, set again once changed by hand"
if ! has_view; then
  skip_test "this quorvel has no backend view"
else
  fresh
  playbook leds.yml
  expect_status 0
  playbook leds.yml
  expect_status 0
  expect_jq "second run" "$(result "Declare LEDs")" '(.changed | not) and .unreadable == {}'
  # By hand: LED 3 lit, LED 4 blinking faster, LED 5 on another device.
  for line in "led -T 5 -L 3 -B 200" "led -T 1 -L 4 -N 100 -P 800 -B 30" \
    "led -T 2 -L 5 -D lan1 -M 2 -I 50"; do
    # shellcheck disable=SC2086
    "$tool" $line || bad "$line failed"
  done
  playbook leds.yml
  expect_status 0
  expect_jq "after the changes by hand" "$(result "Declare LEDs")" \
    '.changed and .commands == ["led -T 0 -L 3", "led -T 1 -L 4 -B 30 -N 200 -P 800", "led -T 2 -L 5 -D wan -I 50 -M 2"]'
fi
end

begin "unknown, ill-typed and impossible declarations are refused before quorvel runs"
fresh
playbook arguments.yml
expect_status 0
expect_text "the platform's calls" "" "$(cat "$QUORVEL_SIM_JOURNAL")"
end

if [ -n "$bed" ]; then
  # shellcheck source=ansible/tests/bed.sh
  . "$here/bed.sh"
fi

echo "ansible: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
