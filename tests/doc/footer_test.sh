#!/bin/sh
# The manual pages as built carry the project's version in their footer.
# Usage: footer_test.sh <version> <page>...
version=$1
shift
status=0
for page in "$@"; do
  footer=$(mandoc -T ascii "$page" | tail -n 1)
  case $footer in
    "quorvel $version "*) echo "$page: $footer" ;;
    *) echo "$page: the footer is '$footer', not quorvel $version"; status=1 ;;
  esac
done
exit $status
