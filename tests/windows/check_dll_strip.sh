#!/usr/bin/env bash
# scripts/check-dll holds the shipped DLL to being stripped: it passes a stripped copy of the build
# tree's DLL, made here as `make dll` makes the shipped one, with its size, and fails the build
# tree's DLL itself, which keeps its debug sections for crash reports. It holds the DLL to its list
# of imports too: a list without one of them, or with one more, fails it, naming that one.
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

# The import list, one line short and one line long.
list=$root/release/imports.txt
grep -v '^msvcrt.dll strspn ' "$list" >"$out/short.txt"
{ cat "$list"; echo "KERNEL32.dll GetProcAddress finds a function by its name"; } >"$out/long.txt"
short=$(bash "$root/scripts/check-dll" "$stripped" "$version" "$out/short.txt" 2>&1) &&
  fail "an import missing from the list passed: $short"
[[ $short == *"imports msvcrt.dll strspn, which "*" does not list"* ]] || fail "no import named: $short"
long=$(bash "$root/scripts/check-dll" "$stripped" "$version" "$out/long.txt" 2>&1) &&
  fail "a listed function the DLL does not import passed: $long"
[[ $long == *"no longer imports kernel32.dll GetProcAddress, which "* ]] || fail "no function named: $long"
((failures == 0)) || exit 1
echo "stripped DLL passes ($good); the build tree's fails ($bad)"
