#!/bin/sh
# Runs one test command with a temporary folder of its own, so that test
# cases that ctest runs side by side never share scratch files.
dir=$(mktemp -d "${TMPDIR:-/tmp}/vek2-test.XXXXXX") || exit 1
TMPDIR="$dir" TEST_TMPDIR="$dir" "$@"
status=$?
rm -rf "$dir"
exit $status
