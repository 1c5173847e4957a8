# The durable store as root beside another user: links that an unprivileged
# user plants in a store directory everyone may write are never followed, a
# directory that others can write is refused (by both backends, which share
# the store), and missing directories are made 0755 whatever the umask.

# The attack as it was run: nobody links the names beside the store to
# files of root's; root's next write must neither write through them nor
# make what they name, and no store is made there.
test_links_planted_by_another_user_are_never_followed() {
  defer 'rm -f /etc/victim /etc/new'
  printf 'root'"'"'s own\n' >/etc/victim
  rm -f /etc/new
  config <<END
store $T/ww/linux.state
END
  mkdir "$T/ww"
  for mode in 0777 1777; do
    chmod "$mode" "$T/ww"
    as_user ln -sf /etc/victim "$T/ww/linux.state.tmp" || fail "nobody's link .tmp"
    as_user ln -sf /etc/new "$T/ww/linux.state.lock" || fail "nobody's link .lock"
    qv eth -D 1 0 0 0 1 0 0
    expect_ne 0 "$status" "-D into a directory of mode $mode"
    expect_match "$err" "^quorvel-linux: $T/ww/linux.state: directory $T/ww can be written by other users, not used\$" \
      "stderr, mode $mode"
    qv eth -I 1
    expect_ne 0 "$status" "-I 1 from a directory of mode $mode"
    run env LD_LIBRARY_PATH="$QUORVEL_SIM_LIB" QUORVEL_SIM_STATE="$T/ww/linux.state" "$QUORVEL" eth -D 1 0 0 0 1 0 0
    expect_status 255 "the simulator, mode $mode"
    expect_match "$err" "^quorvel-sim: $T/ww/linux.state: directory $T/ww can be written by other users, not used\$" \
      "the simulator's stderr, mode $mode"
    expect_eq "root's own" "$(cat /etc/victim)" "/etc/victim after mode $mode"
    [ ! -e /etc/new ] && [ ! -L /etc/new ] || fail "/etc/new made (mode $mode)"
    [ ! -e "$T/ww/linux.state" ] || fail "a store made in $T/ww (mode $mode)"
  done
  # A store of nobody's own making in a directory of nobody's: root does
  # not follow it either.
  mkdir -m 0755 "$T/nb"
  chown "$NOBODY:$NOBODY" "$T/nb"
  as_user ln -s /etc/victim "$T/nb/linux.state" || fail "nobody's link"
  printf 'store %s/nb/linux.state\n' "$T" >"$QUORVEL_LINUX_CONFIG"
  qv eth -D 1 0 0 0 1 0 0
  expect_ne 0 "$status" "-D into nobody's directory"
  expect_match "$err" "^quorvel-linux: $T/nb/linux.state: directory $T/nb can be written by other users, not used\$" \
    "stderr, nobody's directory"
  expect_eq "root's own" "$(cat /etc/victim)" "/etc/victim after nobody's directory"
}

test_missing_directories_are_made_0755_whatever_the_umask() {
  config <<END
store $T/new/sub/linux.state
END
  umask 0
  qv eth -D 1 0 0 0 1 0 0
  umask 022
  expect_status 0
  expect_eq "755 755 644 644" \
    "$(stat -c %a "$T/new" "$T/new/sub" "$T/new/sub/linux.state" "$T/new/sub/linux.state.lock" | tr '\n' ' ' | sed 's/ $//')" \
    "modes of the directories, the store and its lock"
  qv eth -I 1
  expect_status 0 "-I 1 after"
  expect_match "$out" '^Primary WAN = 1$' "stored"
}
