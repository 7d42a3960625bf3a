#!/usr/bin/env bash
# scripts/check-dll holds the shipped DLL to being stripped: it passes a stripped copy of the build
# tree's DLL, made here as `make dll` makes the shipped one, with its size, and fails the build
# tree's DLL itself, which keeps its debug sections for crash reports.
# Usage: check_dll_strip.sh BUILD_TREE_DLL OUTDIR VERSION. Exit 77 (skipped) without the DLL.
set -uo pipefail
unstripped=$1 out=$2 version=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

[[ -f $unstripped ]] || { echo "SKIPPED: $unstripped is missing (make dll builds it)"; exit 77; }
mkdir -p "$out"
stripped=$out/PQConsole.dll
i686-w64-mingw32-strip -o "$stripped" "$unstripped" || { echo "FAILED: cannot strip"; exit 1; }
good=$(bash "$root/scripts/check-dll" "$stripped" "$version" 2>&1) || fail "the stripped DLL: $good"
[[ $good == *" $(stat -c %s "$stripped") bytes, no debug sections"* ]] ||
  fail "check-dll does not report the stripped DLL's size: $good"
bad=$(bash "$root/scripts/check-dll" "$unstripped" 2>&1) && fail "the unstripped DLL passed: $bad"
[[ $bad == *"debug sections present"*".debug_info"* ]] || fail "no reason given: $bad"
((failures == 0)) || exit 1
echo "stripped DLL passes ($good); the build tree's fails ($bad)"
