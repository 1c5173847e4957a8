# Without CAP_NET_ADMIN (the user nobody, no capability): every setting
# fails with -EPERM (exit status 255) and changes nothing, while the
# queries the kernel answers anyone still work.

setup() {
  veth_pair qvpriv0 - qvpriv1 p 10.97.0.1/24 10.97.0.2/24
  veth_pair qvprivm - qvprivs q
  config <<END
store $T/state
port 2 qvpriv0
module act_mirred
END
  # A store written by root: anyone may read it, only root write it.
  qv eth -D 1 5 1 0 1 0 3
  [ "$status" = 0 ] || die "root's -D failed: $out"
}

# Everything a setting could have changed, as text.
snapshot() {
  ip -j link show qvpriv0 | jq -c '.[0] | [.flags, .operstate]'
  tc qdisc show dev qvpriv0
  tc filter show dev qvpriv0 ingress
  lsmod | sed 's/ .*//' | sort
  sysctl -n net.ipv6.conf.all.disable_ipv6 net.ipv6.conf.default.disable_ipv6
  cat "$T/state"
}

# refused WORDS...: each "eth WORDS" as nobody fails with -EPERM, and the
# system is as it was.
refused() {
  before=$(snapshot)
  for words in "$@"; do
    # shellcheck disable=SC2086
    qv_user eth $words
    expect_status 255 "as nobody: eth $words"
    # Told apart from the tool's own 255 by the reason.
    # shellcheck disable=SC2086
    says_why ".+: Operation not permitted( .*)?" qv_user eth $words
  done
  expect_eq "$before" "$(snapshot)" "the system after the settings"
}

test_settings_fail_with_eperm_and_change_nothing() {
  refused "-M qvpriv0 qvprivm 1" "--port_mirror captureintf=qvpriv0 mirrorintf=qvprivm status=ENABLE" \
    "-A 1" "--sys_init" "-D 2 0 0 0 0 0 0" "--sys_set ipv6ena=0" "--sys_set priwan=CELL" \
    "-H 2 down" "-L 2 0"
}

test_unloading_and_disabling_fail_with_eperm_and_change_nothing() {
  qv eth -A 1
  qv eth -M qvpriv0 qvprivm 1
  expect_status 0 "root's -M ... 1"
  refused "-U 1" "--sys_uninit" "-M qvpriv0 qvprivm 0"
}

test_queries_still_work() {
  qv_user eth -X 2
  expect_status 0
  expect_eq "port=2
Status=1" "$out" "eth -X 2"
  qv_user eth -I 1
  expect_status 0
  expect_eq "Primary WAN = 1
Secondary WAN = 5
Secondary Active = 1
qosEnabled = 0
ipv6Enabled = 1
wanlteEnabled = 0
wanphy = 3" "$out" "eth -I 1"
  qv_user eth -B qvpriv0
  expect_status 0 "eth -B qvpriv0"
  check "ping" in_ns p ping -c 2 -i 0.2 -W 5 10.97.0.1
  qv_user -j eth -J 2
  expect_status 0 "eth -J 2"
}
