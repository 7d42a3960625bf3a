#!/usr/bin/env bash
# What a player checks a download with: dist/SHA256SUMS.txt gives the sums of the two archives and
# nothing else; each archive's SHA256SUMS.txt gives the sum of every other file in it and nothing
# else; every sum is right (sha256sum -c, as a maintainer checks before publishing). And the
# player's read-me names each function the DLL in the archive imports, and no other.
# Usage: release_sums.sh VERSION OUTDIR. Exit 77: skipped, with why.
set -uo pipefail
version=$1 out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

player=Pocketquill-$version kit=Pocketquill-$version-modkit
for file in "$player.zip" "$kit.zip" SHA256SUMS.txt; do
  [[ -f $root/dist/$file ]] || { echo "SKIPPED: dist/$file is missing (make dist builds it)"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out"

# The names a list gives, one a line, sorted.
listed() { tr -d '\r' <"$1" | sed 's/^[0-9a-f]\{64\} [ *]//' | LC_ALL=C sort; }

[[ $(listed "$root/dist/SHA256SUMS.txt") == "$(printf '%s\n' "$kit.zip" "$player.zip" | LC_ALL=C sort)" ]] ||
  fail "dist/SHA256SUMS.txt does not list exactly the two archives: $(listed "$root/dist/SHA256SUMS.txt" | tr '\n' ' ')"
checked=$(cd "$root/dist" && sha256sum --strict -c SHA256SUMS.txt 2>&1) || fail "dist/SHA256SUMS.txt: $checked"

for name in "$player" "$kit"; do
  unzip -q "$root/dist/$name.zip" -d "$out" || { fail "cannot unpack $name.zip"; continue; }
  sums=$out/$name/SHA256SUMS.txt
  [[ -f $sums ]] || { fail "$name.zip holds no SHA256SUMS.txt"; continue; }
  files=$(cd "$out/$name" && find . -type f ! -name SHA256SUMS.txt -printf '%P\n' | LC_ALL=C sort)
  [[ $(listed "$sums") == "$files" ]] ||
    fail "$name/SHA256SUMS.txt does not list exactly the archive's other files: $(diff <(listed "$sums") <(echo "$files") | tr '\n' ' ')"
  checked=$(cd "$out/$name" && sha256sum --strict -c SHA256SUMS.txt 2>&1) || fail "$name/SHA256SUMS.txt: $checked"
done

# The read-me's list of imports, one "  NAME (DLL)" line each, against the DLL's own.
readme=$(tr -d '\r' <"$out/$player/README.txt")
shown=$(sed -n 's/^  \([A-Za-z_][A-Za-z0-9_]*\) ([A-Za-z0-9]*\.dll)$/\1/p' <<<"$readme" | LC_ALL=C sort)
imported=$(i686-w64-mingw32-objdump -p "$out/$player/PQConsole.dll" |
  awk '/DLL Name:/ { dll = 1 } dll && /^\t[0-9a-f]+\t/ { print $NF }' | LC_ALL=C sort)
[[ -n $imported && $shown == "$imported" ]] ||
  fail "the read-me names the imports $(echo $shown), the DLL imports $(echo $imported)"

((failures == 0)) || exit 1
echo "both archives' sums and the sums of both are right and complete; the read-me names the DLL's $(wc -l <<<"$imported") imports"
