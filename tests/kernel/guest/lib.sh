# Helpers for the case files of the test bed (tests/kernel/README.md).
# Each test function runs in a process of its own, as root, with its own
# directory $T (readable by everyone).

QUORVEL=/opt/quorvel/bin/quorvel
QUORVEL_LIB=/opt/quorvel/lib
QUORVEL_SIM_LIB=/opt/quorvel/sim
NOBODY=65534

# Results ------------------------------------------------------------------

# fail MESSAGE...: the test fails; it goes on.
fail() {
  echo "FAIL: $*"
  : >"$T/.failed"
  return 1
}
not_ok() { fail "$@"; }

# ok MESSAGE...: a note in the test's log (shown when the test fails).
ok() { echo "ok: $*"; }

# die MESSAGE...: the test fails and ends here.
die() {
  fail "$@"
  exit 1
}

# skip REASON...: the test ends here, skipped.
skip() {
  echo "$*" >"$T/.skip"
  exit 77
}

# check LABEL COMMAND...: COMMAND must succeed; its output is shown if not.
check() {
  _bed_label=$1
  shift
  if _bed_output=$("$@" 2>&1); then
    return 0
  else
    _bed_status=$?
    fail "$_bed_label: '$*' exited $_bed_status"
    [ -z "$_bed_output" ] || printf '%s\n' "$_bed_output" | sed 's/^/    /'
    return 1
  fi
}

# expect_eq WANT GOT [LABEL]
expect_eq() {
  [ "$1" = "$2" ] && return 0
  fail "${3:-value}: expected and got:"
  printf '%s\n' "$1" | sed 's/^/    - /'
  printf '%s\n' "$2" | sed 's/^/    + /'
  return 1
}

# expect_ne UNWANTED GOT [LABEL]
expect_ne() {
  [ "$1" != "$2" ] && return 0
  fail "${3:-value}: got '$2', which it must not be"
}

# expect_match TEXT REGEX [LABEL]: some line of TEXT matches the extended
# regular expression.
expect_match() {
  printf '%s\n' "$1" | grep -Eq -- "$2" && return 0
  fail "${3:-text}: no line matches /$2/ in:"
  printf '%s\n' "$1" | sed 's/^/    /'
  return 1
}

# errno NAME: the number of the error NAME (EOPNOTSUPP) on the processor
# this runs on: those past ERANGE (34) differ between MIPS and the others.
errno() {
  case $(uname -m) in mips*) _bed_arch=mips ;; *) _bed_arch=generic ;; esac
  # name generic mips
  while read -r _bed_name _bed_generic _bed_mips; do
    if [ "$_bed_name" = "$1" ]; then
      if [ "$_bed_arch" = mips ]; then echo "$_bed_mips"; else echo "$_bed_generic"; fi
      return 0
    fi
  done <<END
EPERM 1 1
ENOENT 2 2
ESRCH 3 3
EINTR 4 4
EIO 5 5
ENXIO 6 6
E2BIG 7 7
EBADF 9 9
EAGAIN 11 11
ENOMEM 12 12
EACCES 13 13
EFAULT 14 14
EBUSY 16 16
EEXIST 17 17
ENODEV 19 19
ENOTDIR 20 20
EISDIR 21 21
EINVAL 22 22
ENFILE 23 23
EMFILE 24 24
ENOTTY 25 25
ETXTBSY 26 26
ENOSPC 28 28
EROFS 30 30
EPIPE 32 32
ERANGE 34 34
ENAMETOOLONG 36 78
ENOSYS 38 89
ENOTEMPTY 39 93
ELOOP 40 90
ENOMSG 42 35
ENODATA 61 61
ETIME 62 62
EPROTO 71 71
EMSGSIZE 90 97
EPROTONOSUPPORT 93 120
EOPNOTSUPP 95 122
EAFNOSUPPORT 97 124
EADDRINUSE 98 125
EADDRNOTAVAIL 99 126
ENETDOWN 100 127
ENOBUFS 105 132
ENOTCONN 107 134
ETIMEDOUT 110 145
ECONNREFUSED 111 146
EALREADY 114 149
EINPROGRESS 115 150
ECANCELED 125 158
EDQUOT 122 1133
END
  echo "errno: unknown error name $1" >&2
  return 1
}

# errno_status NAME: the exit status of a command that failed with -NAME
# (the negative errno, modulo 256): 161 for EOPNOTSUPP on x86, 134 on MIPS.
errno_status() {
  _bed_errno=$(errno "$1") || return 1
  echo $(((256 - _bed_errno % 256) % 256))
}

# expect_status WANT [LABEL]: the exit status of the last qv/qv_user/
# qv_sim/run.
expect_status() {
  [ "$status" = "$1" ] && return 0
  fail "${2:-$_bed_last}: exit status $status, expected $1"
  [ -z "$out" ] || printf '%s\n' "$out" | sed 's/^/    stdout: /'
  [ -z "$err" ] || printf '%s\n' "$err" | sed 's/^/    stderr: /'
  return 1
}

# Running ------------------------------------------------------------------

# run COMMAND...: runs COMMAND and keeps its standard output in $out (and
# byte for byte in the file $T/stdout), its standard error in $err
# ($T/stderr) and its exit status in $status. Returns 0.
run() {
  _bed_last="$*"
  "$@" >"$T/stdout" 2>"$T/stderr"
  status=$?
  out=$(cat "$T/stdout")
  err=$(cat "$T/stderr")
  echo "+ $* -> $status"
  return 0
}

# qv ARGS...: run the tool against the libraries under test, with the
# configuration $QUORVEL_LINUX_CONFIG (see config).
qv() { run env LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" "$@"; }

# qv_with CONFIG ARGS...: qv with the configuration file CONFIG.
qv_with() {
  _bed_config=$1
  shift
  run env LD_LIBRARY_PATH="$QUORVEL_LIB" QUORVEL_LINUX_CONFIG="$_bed_config" "$QUORVEL" "$@"
}

# qv_user ARGS...: qv as the user nobody, without any capability.
qv_user() { run as_user env LD_LIBRARY_PATH="$QUORVEL_LIB" "$QUORVEL" "$@"; }

# qv_sim ARGS...: the tool against the simulator, its state in $T.
qv_sim() {
  run env LD_LIBRARY_PATH="$QUORVEL_SIM_LIB" QUORVEL_SIM_STATE="$T/sim-state" "$QUORVEL" "$@"
}

# config [NAME] <TEXT: writes the configuration file $T/NAME (default
# linux.conf) from standard input and makes it the one qv uses.
config() {
  QUORVEL_LINUX_CONFIG=$T/${1:-linux.conf}
  export QUORVEL_LINUX_CONFIG
  cat >"$QUORVEL_LINUX_CONFIG"
  chmod 0644 "$QUORVEL_LINUX_CONFIG"
}

# as_user COMMAND...: COMMAND as the user nobody (uid and gid 65534, no
# supplementary groups), with no capability in any set.
as_user() {
  setpriv --reuid "$NOBODY" --regid "$NOBODY" --clear-groups \
    --inh-caps=-all --ambient-caps=-all --bounding-set=-all -- "$@"
}

# defer 'COMMAND LINE': run when the test ends, however it ends (last
# deferred first). The runner itself removes namespaces, links, nftables
# rules, LED triggers and modules the test left.
_bed_defer=""
defer() {
  _bed_defer="$1
$_bed_defer"
}
_bed_deferred() {
  printf '%s\n' "$_bed_defer" | while IFS= read -r _bed_line; do
    [ -z "$_bed_line" ] || eval "$_bed_line"
  done
}

# Network ------------------------------------------------------------------

# netns NAME...: new network namespaces with loopback up.
netns() {
  for _bed_ns in "$@"; do
    ip netns add "$_bed_ns" || die "ip netns add $_bed_ns failed"
    ip -n "$_bed_ns" link set lo up
  done
}

# in_ns NS COMMAND...: COMMAND in the namespace NS ("-": this one).
in_ns() {
  _bed_ns=$1
  shift
  if [ "$_bed_ns" = - ]; then "$@"; else ip netns exec "$_bed_ns" "$@"; fi
}

# veth_pair IF1 NS1 IF2 NS2 [ADDR1 ADDR2]: a veth pair, IF1 in NS1 and IF2
# in NS2 ("-": this namespace; a namespace not there yet is made), both up,
# with the addresses (with their prefix length, 10.0.0.1/24) if given.
veth_pair() {
  for _bed_ns in "$2" "$4"; do
    [ "$_bed_ns" = - ] || [ -e "/run/netns/$_bed_ns" ] || netns "$_bed_ns"
  done
  ip link add "$1" type veth peer name "$3" || die "ip link add $1 type veth peer name $3 failed"
  [ "$2" = - ] || ip link set "$1" netns "$2"
  [ "$4" = - ] || ip link set "$3" netns "$4"
  [ -z "${5:-}" ] || in_ns "$2" ip addr add "$5" dev "$1"
  [ -z "${6:-}" ] || in_ns "$4" ip addr add "$6" dev "$3"
  in_ns "$2" ip link set "$1" up
  in_ns "$4" ip link set "$3" up
}

# Files for the host ------------------------------------------------------

# keep_for_host FILE NAME: FILE goes back to the host as build/kernel/files/
# NAME (a name of letters, digits, '.', '_' and '-'). A NAME ending in .json
# is a document of the tool's JSON mode, which the host checks against
# doc/quorvel.schema.json (the guest has no JSON Schema validator).
keep_for_host() {
  case $2 in *[!A-Za-z0-9._-]* | "") die "keep_for_host: bad name '$2'" ;; esac
  mkdir -p /tmp/bed/files
  cp "$1" "/tmp/bed/files/$2" || die "keep_for_host: cannot copy $1"
}

# JSON and waiting ---------------------------------------------------------

# json_get JSON FILTER: jq -r FILTER on the text JSON.
json_get() { printf '%s' "$1" | jq -r "$2"; }

# expect_json_valid JSON [LABEL]: the tool's schema accepts the text JSON.
# (A guest without python3 keeps the text for the host, which checks it
# after the run: a file valid-N-J.json, N the test's number.)
_bed_json=0
expect_json_valid() {
  _bed_json=$((_bed_json + 1))
  mkdir -p "$T/json.$_bed_json"
  printf '%s\n' "$1" >"$T/json.$_bed_json/output.json"
  if ! command -v python3 >/dev/null; then
    keep_for_host "$T/json.$_bed_json/output.json" "valid-${T##*/}-$_bed_json.json"
    return
  fi
  _bed_output=$(python3 /bed/validate.py /bed/quorvel.schema.json "$T/json.$_bed_json" 2>&1) && return 0
  fail "${2:-JSON}: not valid against the schema:"
  printf '%s\n' "$_bed_output" | sed 's/^/    /'
  return 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every tenth of a second
# until it succeeds (returns 0) or SECONDS have passed (returns 1).
wait_until() {
  _bed_tries=$(($1 * 10))
  shift
  while [ "$_bed_tries" -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
    _bed_tries=$((_bed_tries - 1))
  done
  return 1
}

# Why it failed ------------------------------------------------------------

# says_why REGEX QV ARGS...: QV (qv, qv_user, or qv_with FILE) runs ARGS,
# which must fail and say why: run with -j before ARGS, the last failed
# object carries a "reason" TEXT that the extended regular expression
# REGEX matches whole, and the plain run writes "quorvel-linux: TEXT" on
# standard error once (a command of several operations may say more, one
# line for each that failed). $out, $err and $status are those of the plain
# run.
says_why() {
  _bed_why=$1
  shift
  case $1 in
    qv_with) _bed_runner="qv_with $2" && shift 2 ;;
    *) _bed_runner=$1 && shift ;;
  esac
  $_bed_runner -j "$@"
  _bed_reason=$(printf '%s' "$out" |
    jq -r '[.[] | select(.result != null and .result != 0)] | last | .reason // empty')
  $_bed_runner "$@"
  [ "$status" != 0 ] || fail "$*: exit status 0, expected a failure"
  printf '%s\n' "$_bed_reason" | grep -qxE -- "$_bed_why" ||
    fail "$*: the JSON reason '$_bed_reason' does not match /^$_bed_why\$/"
  _bed_count=$(printf '%s\n' "$err" | grep -cxF -- "quorvel-linux: $_bed_reason")
  [ "$_bed_count" = 1 ] && [ -n "$_bed_reason" ] && return 0
  fail "$*: 'quorvel-linux: $_bed_reason' is $_bed_count lines of standard error, not 1:"
  printf '%s\n' "$err" | sed 's/^/    /'
  return 1
}
