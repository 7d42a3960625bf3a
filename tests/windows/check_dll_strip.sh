#!/usr/bin/env bash
# scripts/check-dll holds the shipped DLL to being stripped: it passes the stripped copy in dist/
# with its size and fails the build tree's copy, which keeps its debug sections for crash reports.
# Usage: check_dll_strip.sh BUILD_TREE_DLL SHIPPED_DLL VERSION
set -uo pipefail
unstripped=$1 shipped=$2 version=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for file in "$unstripped" "$shipped"; do
  [[ -f $file ]] || { echo "FAILED: $file is missing (make dll builds it)"; exit 1; }
done
good=$(bash "$root/scripts/check-dll" "$shipped" "$version" 2>&1) || fail "the shipped DLL: $good"
[[ $good == *" $(stat -c %s "$shipped") bytes, no debug sections"* ]] ||
  fail "check-dll does not report the shipped DLL's size: $good"
bad=$(bash "$root/scripts/check-dll" "$unstripped" 2>&1) && fail "the unstripped DLL passed: $bad"
[[ $bad == *"debug sections present"*".debug_info"* ]] || fail "no reason given: $bad"
((failures == 0)) || exit 1
echo "stripped DLL passes ($good); the build tree's fails ($bad)"
