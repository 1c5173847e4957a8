# A real driver that acknowledges a setting and ignores it: the PCnet NIC
# qemu gives the guest (pcnet32: the Malta board's own, a PCI card on the
# PC). It has no MII: it keeps the duplex asked for, but never a speed, so
# the backend's read-back finds the speed not kept (-EIO).

# The interface pcnet32 drives.
pcnet() {
  for dev in /sys/class/net/*; do
    case $(readlink "$dev/device/driver" 2>/dev/null) in */pcnet32) echo "${dev##*/}" ;; esac
  done
}

setup() {
  modprobe pcnet32 || die "no pcnet32 driver"
  wait_until 5 sh -c '[ -n "$(for d in /sys/class/net/*/device/driver; do readlink "$d"; done | grep /pcnet32)" ]' ||
    die "no interface of pcnet32 (qemu's -nic model=pcnet)"
  nic=$(pcnet)
  config <<END
port 1 $nic
END
}

field() { ethtool "$nic" | sed -n "s/^	$1: //p"; }

test_a_speed_the_driver_ignores_fails_with_eio() {
  speed=$(field Speed)
  qv eth -N 1 100
  expect_status "$(errno_status EIO)" "eth -N 1 100 (-EIO: not kept)"
  qv -j eth -N 1 100
  expect_eq "-$(errno EIO)" "$(json_get "$out" '.[0].result')" "result"
  expect_eq "$speed" "$(field Speed)" "the driver's speed"
  qv eth -Y 1
  expect_eq "port=1
Speed=${speed%Mb/s}" "$out" "eth -Y 1"
}

test_the_duplex_the_driver_keeps() {
  for duplex in full half; do
    qv eth -O 1 "$duplex"
    expect_status 0 "eth -O 1 $duplex"
    expect_eq "$duplex" "$(field Duplex | tr 'FH' 'fh')" "duplex after eth -O 1 $duplex"
  done
  qv eth -Z 1
  expect_eq "port=1
Duplex Mode = Half Duplex Mode" "$out" "eth -Z 1"
}
