#!/bin/sh
# tests/deb-src over apt source directories of every shape it meets: deb822
# stanzas only, one-line entries only, both, none, a deb-src entry there
# already, and its own files of an earlier run.
#   deb_src_test.sh DEB-SRC
set -eu
derive=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A root with the release bookworm and the given files: pairs of a path
# under etc/apt and its content.
root() {
  dir=$work/$1
  shift
  mkdir -p "$dir/etc/apt/sources.list.d"
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\n' \
    >"$dir/etc/os-release"
  while [ $# -gt 0 ]; do
    printf '%s' "$2" >"$dir/etc/apt/$1"
    shift 2
  done
}

fail() {
  echo "FAIL $name: $*"
  failures=$((failures + 1))
}

# check NAME STATUS PRINTED [FILE CONTENT]...: runs the derivation on root
# NAME and compares its status, what it printed (the root's path as ROOT)
# and every file it may write (a missing content: not written).
check() {
  name=$1 status=$2 printed=$3
  shift 3
  dir=$work/$name
  got=0
  out=$(sh -eu "$derive" "$dir" 2>"$dir.err") || got=$?
  [ "$got" -eq "$status" ] || fail "status $got, expected $status ($(cat "$dir.err"))"
  out=$(printf '%s' "$out" | sed "s|$dir|ROOT|g")
  [ "$out" = "$printed" ] || fail "printed '$out', expected '$printed'"
  if [ "$status" -eq 0 ]; then
    [ ! -s "$dir.err" ] || fail "a message on success: $(cat "$dir.err")"
  else
    [ -s "$dir.err" ] || fail "no message for status $status"
  fi
  for kind in sources list; do
    file=$dir/etc/apt/sources.list.d/debian-src.$kind
    expected=""
    if [ "${1-}" = "$kind" ]; then
      expected=$2
      shift 2
    fi
    if [ -z "$expected" ]; then
      [ ! -e "$file" ] || fail "debian-src.$kind written"
    elif [ ! -f "$file" ]; then
      fail "debian-src.$kind not written"
    elif [ "$(cat "$file")" != "$expected" ]; then
      fail "debian-src.$kind differs:
$(printf '%s\n' "$expected" | diff - "$file" || true)"
    fi
  done
}

main='Types: deb
# the archive
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
'
others='Types: deb
URIs: http://archive.example/debian
Suites: trixie
Components: main

Types: deb
URIs: http://archive.example/debian
Suites: bookworm-backports
Components: main
Enabled: no
'
security='Types: deb
URIs: http://archive.example/debian-security
Suites: bookworm-security
Components: main
'
derived_main='Types: deb-src
# the archive
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
derived_both="$derived_main

Types: deb-src
URIs: http://archive.example/debian-security
Suites: bookworm-security
Components: main"
one_line='# one-line form
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm main
deb http://archive.example/debian-security bookworm-security main
deb http://archive.example/debian trixie main
'
derived_lines='deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm main
deb-src http://archive.example/debian-security bookworm-security main'
list=ROOT/etc/apt/sources.list.d/debian-src.list
sources=ROOT/etc/apt/sources.list.d/debian-src.sources

# deb822 only: no sources.list and no *.list file at all, the state of a
# fresh Debian 12 cloud image.
root deb822 sources.list.d/debian.sources "$main
$others" sources.list.d/security.sources "$security"
check deb822 0 "$sources" sources "$derived_both"

root one_line sources.list "$one_line"
check one_line 0 "$list" list "$derived_lines"

root both sources.list.d/debian.sources "$main" sources.list.d/extra.list "$one_line"
check both 0 "$sources
$list" sources "$derived_main" list "$derived_lines"

root none sources.list.d/other.sources "$others" sources.list '# nothing
'
check none 1 ""

root empty
check empty 1 ""

# A deb-src entry for the release is there: nothing to add, in either form.
root present sources.list.d/debian.sources "Types: deb deb-src
URIs: http://archive.example/debian
Suites: bookworm
Components: main
"
check present 0 ""
root present_line sources.list.d/debian.sources "$main" sources.list \
  'deb-src http://archive.example/debian bookworm main
'
check present_line 0 ""

# The files of an earlier run are made again, not read as entries of the
# machine's own; one that would hold nothing now goes.
root again sources.list.d/debian.sources "$main" \
  sources.list.d/debian-src.sources "$derived_main" sources.list.d/debian-src.list "$derived_lines"
check again 0 "$sources" sources "$derived_main"

[ "$failures" -eq 0 ] || exit 1
echo "deb-src: every case as expected"
