# Port mirroring (eth -M, --port_mirror) against the kernel's tc: the
# traffic of the capture interface qvcap, in both directions, is copied out
# of the mirror interface qvmon and counted there; other filters of qvcap
# survive the backend's.

setup() {
  # qvcap carries pings from the namespace a; qvmon's copies arrive in m.
  veth_pair qvcap - qvpeer a 10.98.0.1/24 10.98.0.2/24
  veth_pair qvmon - qvsink m
  veth_pair qvother - qvother1 o
  # Nothing of qvmon's own (IPv6 router solicitations) in its counters.
  sysctl -q -w net.ipv6.conf.qvmon.disable_ipv6=1
  config <<END
END
}

# The packets qvmon has sent: the copies.
copies() { ip -j -s link show qvmon | jq -r '.[0].stats64.tx.packets'; }

# The backend's filters of qvcap in a direction (ingress, egress).
ours() { tc filter show dev qvcap "$1" | grep -c 'Egress Mirror to device qvmon' || true; }

ping_capture() { check "ping across qvcap" in_ns a ping -c "$1" -i 0.2 -W 5 10.98.0.1; }

# The classifier of the backend's ingress filter.
classifier() { tc -j filter show dev qvcap ingress | jq -r '[.[] | select(.pref == 17)][0].kind'; }

# mirrors_pings N: N pings across qvcap, each request and reply copied to
# qvmon at least once.
mirrors_pings() {
  _before=$(copies)
  ping_capture "$1"
  _after=$(copies)
  [ $((_after - _before)) -ge $(($1 * 2)) ] ||
    fail "qvmon sent $((_after - _before)) copies, expected $(($1 * 2)) or more"
}

test_enable_copies_both_directions_to_the_mirror() {
  qv eth -M qvcap qvmon 1
  expect_status 0
  expect_eq "Usage:
interface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 
interface to be mirrored = qvcap
Mirror interface=qvmon
Port Mirror Configuration success" "$out" "stdout"
  expect_eq 1 "$(ours ingress)" "ingress filters"
  expect_eq 1 "$(ours egress)" "egress filters"
  expect_eq matchall "$(classifier)" "classifier"
  # Five requests in, five replies out, each copied once (ARP may add some).
  mirrors_pings 5
  # The copies arrive at the mirror's far end.
  received=$(in_ns m ip -j -s link show qvsink | jq -r '.[0].stats64.rx.packets')
  [ "$received" -ge 10 ] || fail "qvsink received $received packets, expected 10 or more"
}

test_disable_stops_the_copies_and_keeps_other_filters() {
  check "clsact" tc qdisc add dev qvcap clsact
  check "an ingress filter of another" tc filter add dev qvcap ingress pref 100 matchall action pass
  check "an egress filter of another" \
    tc filter add dev qvcap egress pref 50 u32 match u32 0 0 action pass
  qv eth --port_mirror captureintf=qvcap mirrorintf=qvmon status=enable
  expect_status 0
  expect_match "$out" '^Port Mirror Configuration success!!$' "enabled"
  qv eth -M qvcap qvmon 0
  expect_status 0
  expect_eq "Usage:
interface to be mirrored(LAN or WAN); Mirror Interface(LAN) 1/0 
DS interface=qvcap
Mirror interface=qvmon
Disable Port Mirror success" "$out" "stdout"
  expect_eq 0 "$(ours ingress)" "ingress filters left"
  expect_eq 0 "$(ours egress)" "egress filters left"
  expect_eq "100 matchall" "$(tc -j filter show dev qvcap ingress | jq -r '.[] | "\(.pref) \(.kind)"' | sort -u)" \
    "ingress filters of others"
  expect_match "$(tc filter show dev qvcap egress)" 'action order 1: gact action pass' \
    "the egress filter of another"
  before=$(copies)
  ping_capture 3
  expect_eq "$before" "$(copies)" "copies after disabling"
}

test_enabling_again_is_no_change_another_mirror_is_refused() {
  qv eth -M qvcap qvmon 1
  expect_status 0
  qv eth -M qvcap qvmon 1
  expect_status 0 "enabling the same pair again"
  expect_eq 1 "$(ours ingress)" "ingress filters"
  # -EEXIST: the capture interface mirrors to qvmon already.
  qv eth -M qvcap qvother 1
  expect_status 239
  expect_match "$out" '^Port Mirror Config Failed$' "failure line"
  expect_match "$out" '^Invalid Command $' "main's line"
  expect_eq "" "$(tc filter show dev qvcap ingress | grep 'device qvother')" "filters to qvother"
  says_why "qvcap: File exists \\(mirrored to another interface\\)" qv eth -M qvcap qvother 1
  # Disabling another pair than the one enabled finds nothing: -ENOENT.
  qv eth -M qvcap qvother 0
  expect_status 254
  expect_eq 1 "$(ours ingress)" "ingress filters after disabling another pair"
  says_why "qvcap: No such file or directory \\(not mirrored to that interface\\)" \
    qv eth -M qvcap qvother 0
}

test_missing_interfaces_and_a_loop_fail() {
  # -ENODEV for an interface that is not there, either way round; -EINVAL
  # for an interface mirrored onto itself; -ENOENT for nothing to disable.
  for words in "qvnone qvmon 1:237:qvnone: No such device" "qvcap qvnone 1:237:qvnone: No such device" \
    "qvnone qvmon 0:237:qvnone: No such device" \
    "qvcap qvcap 1:234:qvcap: Invalid argument \\(mirrored to itself\\)" \
    "qvcap qvmon 0:254:qvcap: No such file or directory \\(not mirrored to that interface\\)"; do
    why=${words#*:*:}
    words=${words%":$why"}
    set -- ${words%:*}
    qv eth -M "$@"
    expect_status "${words#*:}" "eth -M $*"
    expect_match "$out" '^Port Mirror Config Failed$' "eth -M $*: failure line"
    # The one line on stderr is the reason.
    says_why "$why" qv eth -M "$@"
  done
  expect_eq "" "$(tc filter show dev qvcap ingress)" "filters left"
}

test_without_matchall_the_u32_classifier_mirrors() {
  # The kernel loads no module from here on: without cls_matchall, which
  # is a module of its own, the backend falls back on u32.
  [ ! -d /sys/module/cls_matchall ] || skip "cls_matchall is loaded already"
  check "modprobe" modprobe -a sch_ingress cls_u32 act_mirred
  old=$(cat /proc/sys/kernel/modprobe)
  defer "echo '$old' >/proc/sys/kernel/modprobe"
  echo /bin/false >/proc/sys/kernel/modprobe
  qv eth -M qvcap qvmon 1
  expect_status 0
  expect_eq u32 "$(classifier)" "classifier"
  mirrors_pings 3
  qv eth -M qvcap qvmon 0
  expect_status 0
  expect_eq "" "$(tc filter show dev qvcap ingress)$(tc filter show dev qvcap egress)" "filters left"
}

test_a_deleted_mirror_interface_cannot_be_disabled_by_name() {
  qv eth -M qvcap qvmon 1
  expect_status 0
  ip link delete qvmon
  qv eth -M qvcap qvmon 0
  expect_status 237 "disabling with the mirror gone (-ENODEV)"
  says_why "qvmon: No such device" qv eth -M qvcap qvmon 0
}

test_anothers_u32_table_at_the_backends_priority_stays() {
  check "clsact" tc qdisc add dev qvcap clsact
  check "a u32 table of another" \
    tc filter add dev qvcap ingress prio 17 handle 1: protocol all u32 divisor 1
  qv eth -M qvcap qvmon 1
  expect_status 0
  expect_eq 1 "$(ours ingress)" "ingress filters"
  qv eth -M qvcap qvmon 0
  expect_status 0
  expect_eq 0 "$(ours ingress)" "ingress filters left"
  expect_match "$(tc filter show dev qvcap ingress)" 'fh 1: ht divisor 1' "the table of another"
  expect_match "$(tc qdisc show dev qvcap)" '^qdisc clsact' "the qdisc there before"
}

test_anothers_mirred_filters_with_another_cookie_are_not_the_backends() {
  # Another's matchall filters at both of the backend's places, mirroring
  # to the same interface with a cookie of their own: enabling cannot put
  # the backend's beside them (one matchall filter per priority), and
  # neither enabling nor disabling takes them for the backend's.
  check "clsact" tc qdisc add dev qvcap clsact
  check "ingress filter of another" tc filter add dev qvcap ingress prio 17 protocol all \
    matchall action mirred egress mirror dev qvmon cookie 71756f7276656c2d6d69727230
  check "egress filter of another" tc filter add dev qvcap egress prio 18 protocol all \
    matchall action mirred egress mirror dev qvmon cookie 0102
  qv eth -M qvcap qvmon 0
  expect_status 254 "disabling finds nothing of the backend's (-ENOENT)"
  qv eth -M qvcap qvmon 1
  expect_status 239 "enabling where another's matchall filter is (-EEXIST)"
  qv eth -M qvcap qvmon 0
  expect_status 254 "disabling after the failed enable"
  expect_eq 1 "$(ours ingress)" "the ingress filter of another"
  expect_eq 1 "$(ours egress)" "the egress filter of another"
}

test_the_clsact_qdisc_the_backend_added_goes_with_its_filters() {
  # The qdisc left behind kept sch_ingress busy: unloading it failed.
  config <<END
store $T/state
module sch_ingress
module cls_matchall
module act_mirred
END
  qv eth -A 1
  expect_status 0 "init"
  qv eth -M qvcap qvmon 1
  expect_status 0
  expect_match "$(tc qdisc show dev qvcap)" '^qdisc clsact' "the backend's qdisc"
  qv eth -M qvcap qvmon 0
  expect_status 0
  expect_eq "" "$(tc qdisc show dev qvcap | grep clsact)" "qdiscs left"
  qv eth -U 1
  expect_status 0 "uninit"
  [ ! -d /sys/module/sch_ingress ] || fail "sch_ingress still loaded"
}
