#!/bin/sh
# The alerting rules of the manual: doc/examples/quorvel-alerts.yml is what
# the page shows, promtool accepts it, and each alert fires on the series
# of its fault (alerts_test.yml, promtool test rules).
#   rules_check.sh PROMTOOL SOURCE-DIR
set -u
promtool=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0
fault() {
  echo "rules_check: $*"
  faults=$((faults + 1))
}
rules=$src/doc/examples/quorvel-alerts.yml
# The page's example block that begins with "groups:", as the page shows it.
sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" "$src/doc/quorvel.8" |
  awk '/^\.EX/ { on = 1; block = ""; next } /^\.EE/ { if (block ~ /^groups:/) printf "%s", block; on = 0 }
    on { block = block $0 "\n" }' >"$work/page.yml"
grep -v '^#' "$rules" >"$work/file.yml"
cmp -s "$work/page.yml" "$work/file.yml" ||
  fault "the manual's rules differ from $rules: $(diff "$work/page.yml" "$work/file.yml")"
said=$("$promtool" check rules "$rules" 2>&1) || fault "promtool check rules: $said"
cp "$rules" "$src/tests/metrics/alerts_test.yml" "$work/"
said=$(cd "$work" && "$promtool" test rules alerts_test.yml 2>&1) || fault "promtool test rules: $said"
[ "$faults" -eq 0 ] || exit 1
echo "rules_check: the manual's rules hold"
