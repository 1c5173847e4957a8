#!/bin/sh
# The command examples of the README and the manual, run as written against
# a fresh simulated gateway (a state file of their own for each block):
# every block must end with status 0 as written and again with -j after
# each quorvel, where a usage error ends with 2. The manual's JSON
# transcript must print what it shows; its start-up script and the
# examples that name eth0_1 and eth1 for acceleration run in a network
# namespace that has those interfaces (skipped where none can be made).
#   examples_test.sh TOOL SOURCE-DIR
set -eu
tool=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p bin build/host doc etc blocks
cp -R "$src/doc/examples" doc/
# `quorvel` and ./build/host/quorvel are the tool under test; EXAMPLES_JSON
# set puts -j before its words, unless they ask for the metrics mode.
cat >bin/quorvel <<END
#!/bin/sh
case " \$* " in *" -p "* | *" --prometheus "*) exec "$tool" "\$@" ;; esac
exec "$tool" \${EXAMPLES_JSON:+-j} "\$@"
END
chmod +x bin/quorvel
ln -s ../../bin/quorvel build/host/quorvel
PATH=$work/bin:$PATH
export PATH

# The manual's text as written on the page.
page() {
  sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g' -e 's/\\e/\\/g' "$src/doc/quorvel.8"
}
# Its example blocks (.EX to .EE), each to blocks/man.N.
page | awk '/^\.EX/ { n++; on = 1; next } /^\.EE/ { on = 0 } on { print > ("blocks/man." n) }'
# The README's shell blocks: their lines that run the tool, each block to
# blocks/readme.N.
awk '/^```sh/ { n++; on = 1; next } /^```/ { on = 0 }
  on && /^\.\/build\/host\/quorvel / { print > ("blocks/readme." n) }' "$src/README.md"
# The acceleration file of the manual's example is /etc/accel.cfg, its
# start-up script /etc/quorvel.batch: here, files of this directory.
for block in blocks/man.*; do
  case $(head -n 1 "$block") in
    "# interfaces for acceleration") cp "$block" etc/accel.cfg ;;
    "# ports") cp "$block" etc/quorvel.batch ;;
  esac
done
if [ ! -f etc/accel.cfg ] || [ ! -f etc/quorvel.batch ]; then
  echo "the manual's acceleration file or start-up script is not where it was"
  exit 1
fi
printf 'quorvel -b /etc/quorvel.batch\n' >blocks/startup

# Whether a network namespace with eth0_1 and eth1 can be made here.
if [ "$(id -u)" -eq 0 ]; then unshare_words="-n"; else unshare_words="-rn"; fi
with_interfaces() {
  unshare $unshare_words sh -c 'ip link add eth0_1 type veth peer name eth1 && exec "$@"' sh "$@"
}
namespace=yes
with_interfaces true 2>/dev/null || namespace=""

failures=0 skipped=0 ran=0
run_block() {
  block=$1 mode=$2
  script=$(sed "s|/etc/|$work/etc/|g" "$block")
  rm -f state
  status=0
  if grep -q -e ' -R ' -e 'quorvel.batch' "$block"; then
    [ -n "$namespace" ] || { skipped=$((skipped + 1)); return; }
    with_interfaces env QUORVEL_SIM_STATE="$work/state" ${mode:+EXAMPLES_JSON=1} \
      sh -ec "$script" >out 2>&1 || status=$?
  else
    env QUORVEL_SIM_STATE="$work/state" ${mode:+EXAMPLES_JSON=1} sh -ec "$script" >out 2>&1 ||
      status=$?
  fi
  ran=$((ran + 1))
  if [ "$status" -ne 0 ]; then
    echo "FAIL ${block#blocks/}${mode:+ with -j}: status $status"
    sed 's/^/    /' "$block"
    tail -n 5 out | sed 's/^/  > /'
    failures=$((failures + 1))
  fi
}

for block in blocks/readme.* blocks/man.* blocks/startup; do
  case $(head -n 1 "$block") in
    quorvel\ * | ./build/host/quorvel\ *) ;;
    *) continue ;;
  esac
  run_block "$block" ""
  run_block "$block" json
done

# The transcript: "$ " and a command, then what it prints, a document
# broken over lines to fit the page.
for block in blocks/man.*; do
  [ "$(head -c 2 "$block")" = '$ ' ] || continue
  awk '/^\$ / { if (doc != "") print doc; doc = ""; next }
    { if (doc != "") { doc = doc $0 } else if (/^\[/) { doc = $0 } else print }
    doc ~ /\]$/ { print doc; doc = "" }
    END { if (doc != "") print doc }' "$block" >expected
  sed -n 's/^\$ //p' "$block" >commands
  rm -f state
  QUORVEL_SIM_STATE=$work/state sh commands >actual 2>&1 || true
  ran=$((ran + 1))
  if ! cmp -s expected actual; then
    echo "FAIL the JSON transcript (- as shown, + as printed):"
    diff expected actual || true
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "examples: $ran run as written"
[ "$skipped" -eq 0 ] || {
  echo "examples: $skipped skipped: no network namespace with eth0_1 and eth1 here"
  exit 77
}
