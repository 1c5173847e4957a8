#!/bin/sh
# The manual pages pass mandoc's checks, the style checks included, with no
# message at all.
# Usage: mandoc_lint.sh <page>...
if ! command -v mandoc >/dev/null 2>&1; then
    echo "mandoc not found: install mandoc (Debian package mandoc) to check the manual pages"
    exit 1
fi
messages=$(mandoc -T lint -W all "$@" 2>&1)
status=$?
if [ -n "$messages" ] || [ "$status" -ne 0 ]; then
    printf '%s\n' "$messages"
    echo "mandoc -T lint -W all: status $status"
    exit 1
fi
echo "mandoc -T lint -W all: no message for $*"
