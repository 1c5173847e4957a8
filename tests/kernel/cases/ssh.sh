# The bed's SSH server (tests/kernel/run --ssh), for controllers outside
# the guest; skipped in a bed without it.

test_ssh_server_listens_on_the_first_card() {
  [ -e /bed/ssh ] || skip "the bed runs without --ssh"
  expect_match "$(ss -Htln)" '[:.]22 ' "listening sockets"
  expect_match "$(ip -j addr show eth0 | jq -r '.[0].addr_info[].local')" '^10\.0\.2\.15$' "eth0's address"
  [ -d /sys/class/net/eth1 ] || fail "no second card (eth1)"
}
