# The Linux backend's configuration and its failures: unknown and unmapped
# ports, unmapped and missing interfaces, bad lines, a missing file.

setup() {
  veth_pair bf0 - bf1 -
  config <<END
# two ports; port 3 names an interface that does not exist
port 1 bf0
port 3 bfgone
END
}

test_an_unmapped_port_fails_with_enodev() {
  for words in "-E 2" "-X 15" "-Y 2" "-Z 2" "-J 2" "-L 2 1" "-H 2 Enabled" "-N 2 10" "-O 2 full"; do
    # shellcheck disable=SC2086
    qv -j eth $words
    expect_eq -19 "$(json_get "$out" '.[0].result')" "eth $words"
    port=$(echo "$words" | cut -d ' ' -f 2)
    # shellcheck disable=SC2086
    says_why "port $port: not in $QUORVEL_LINUX_CONFIG" qv eth $words
  done
  qv eth --get_linkstatus portid=99
  expect_status 237 "long syntax, port 99"
  says_why "port 99: not in $QUORVEL_LINUX_CONFIG" qv eth --get_linkstatus portid=99
}

test_a_missing_interface_fails_with_enodev() {
  for words in "-E 3" "-X 3" "-Y 3" "-J 3" "-L 3 1"; do
    # shellcheck disable=SC2086
    qv -j eth $words
    expect_eq -19 "$(json_get "$out" '.[0].result')" "eth $words"
    # The kernel's answer, and its own words after it.
    # shellcheck disable=SC2086
    says_why "bfgone: No such device.*" qv eth $words
  done
  says_why "bfgone: No such device" qv eth -B bfgone
  qv eth -B bfgone
  expect_eq "interface name = bfgone
Get PortId failed
Invalid Command " "$out" "eth -B bfgone"
}

test_an_unmapped_interface_has_no_port_id() {
  qv -j eth -B bf1
  expect_eq -19 "$(json_get "$out" '.[0].result')" "eth -B bf1"
  says_why "bf1: no port line in $QUORVEL_LINUX_CONFIG" qv eth -B bf1
  qv -j eth -B bf0
  expect_eq 1 "$(json_get "$out" '.[0].port_id')" "eth -B bf0"
}

test_a_bad_line_is_reported_and_every_operation_fails() {
  for row in "port 16 bf0|port: port number not in 1..15" "prot 1 bf0|unknown directive \"prot\"" \
    "port 1 bf0/x|port: not an interface name" "offload maybe|offload: expected on or off"; do
    printf 'port 1 bf0\n\n%s\n' "${row%|*}" >"$T/bad.conf"
    qv_with "$T/bad.conf" -j eth -X 1 -B bf0
    # The line once, then each operation's reason.
    bad="quorvel-linux: $T/bad.conf: bad configuration (its problems above, or quorvel --backend)"
    expect_eq "quorvel-linux: $T/bad.conf:3: ${row#*|}
$bad
$bad" "$err" "stderr for ${row%|*}"
    expect_eq "-22 -22" "$(json_get "$out" '[.[].result] | map(tostring) | join(" ")')" \
      "results for ${row%|*}"
    says_why "$T/bad.conf: bad configuration .*" qv_with "$T/bad.conf" eth -X 1
  done
}

test_a_missing_file_maps_no_port() {
  qv_with "$T/none.conf" -j eth -X 1
  expect_eq -19 "$(json_get "$out" '.[0].result')" "eth -X 1"
  # A file named on purpose that is missing is worth a warning; the
  # operation's reason follows.
  expect_eq "quorvel-linux: $T/none.conf: No such file or directory
quorvel-linux: port 1: not in $T/none.conf" "$err" "stderr"
  says_why "port 1: not in $T/none.conf" qv_with "$T/none.conf" eth -X 1
}

test_the_default_file_is_read_without_the_variable() {
  mkdir -p /etc/quorvel
  defer 'rm -rf /etc/quorvel'
  printf 'port 7 bf1\n' >/etc/quorvel/linux.conf
  run env -u QUORVEL_LINUX_CONFIG LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" eth -B bf1
  expect_match "$out" '^PortId=7$' "port id from /etc/quorvel/linux.conf"
  # The default file missing is an empty configuration, without a warning.
  rm /etc/quorvel/linux.conf
  run env -u QUORVEL_LINUX_CONFIG LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" eth -X 1
  expect_eq "quorvel-linux: port 1: not in /etc/quorvel/linux.conf" "$err" "stderr"
}
