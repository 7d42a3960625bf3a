#!/usr/bin/env bash
# The downloads are the same bytes from the same source. Makes them a second time from a copy of
# the sources in another folder (a path of another length), later, under another umask and time
# zone, and compares them with dist/ byte for byte: the DLL, every file in each archive, the
# archives, the sums beside them. Fails naming the first file that differs and the offset of its
# first differing byte, and when a shipped file holds either build's path.
#
# The DLL is compiled and linked again; the two programs, whose compiling is nine tenths of the
# Windows tree's, are only stripped and packed again from the build tree's copies, and held to
# carrying the release time in their headers instead. PQ_REPRODUCE_ALL=1 compiles them again too
# (about a minute more here; docs/releasing.md).
# Usage: release_reproducible.sh VERSION OUTDIR. Exit 77: skipped, with why.
# SOURCE_DATE_EPOCH, if set, is the second build's time (the last commit's otherwise): given another
# time, the test shows what it reports for a difference.
set -uo pipefail
version=$1 out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
die() { echo "FAILED: $*"; exit 1; }
started=$SECONDS

player=Pocketquill-$version.zip kit=Pocketquill-$version-modkit.zip
programs=(sim/PQCheck.exe sim/pqsim.exe)
for file in "dist/$player" "dist/$kit" dist/SHA256SUMS.txt dist/PQConsole.dll "${programs[@]/#/build-win/}"; do
  [[ -f $root/$file ]] || skip "$file is missing: the downloads are not built (make dist builds them)"
done
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null)}
[[ -n $epoch ]] || skip "no SOURCE_DATE_EPOCH and no git history to take the release time from"

rm -rf "$out" && mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/a-second-folder-for-the-same-sources/pocketquill
mkdir -p "$copy"
# The tracked files and the new ones not ignored, as they are in the working tree (without those
# deleted there).
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done |
  xargs -0 cp --parents -t "$copy") || die "cannot copy the sources"

targets="PQConsole PQCheck pqsim"
if [[ ${PQ_REPRODUCE_ALL:-} != 1 ]]; then
  targets=PQConsole
  mkdir -p "$copy/build-win/sim" && cp "${programs[@]/#/$root/build-win/}" "$copy/build-win/sim/"
fi
# make dist's steps but the set-up check, at a lower priority than the tests beside it.
(
  cd "$copy" && umask 0007 && export TZ=America/St_Johns SOURCE_DATE_EPOCH=$epoch &&
    unset PQ_PHASES && nice -n 10 make --no-print-directory archives JOBS="$(nproc)" \
      WINDOWS_TARGETS="$targets"
) >"$out/build.log" 2>&1 || die "the second build failed (its log: $out/build.log)"

first_difference() { # FILE_A FILE_B: "at byte N (offset 0xX): ..." of the first difference, or ""
  local at
  cmp -s "$1" "$2" && return
  at=$(cmp "$1" "$2" 2>&1 | sed -n 's/.* differ: byte \([0-9]*\).*/\1/p')
  [[ -n $at ]] || { echo "in length: $(stat -c %s "$1") against $(stat -c %s "$2") bytes"; return; }
  printf 'at byte %d (offset 0x%x): 0x%02x against 0x%02x\n' "$at" $((at - 1)) \
    "$(od -An -tu1 -j $((at - 1)) -N1 "$1")" "$(od -An -tu1 -j $((at - 1)) -N1 "$2")"
}
compare() { # NAME FIRST SECOND
  local where
  where=$(first_difference "$2" "$3")
  [[ -z $where ]] || {
    cp -r "$copy/dist" "$out/second-dist"
    die "two builds of the same source differ: $1 $where (the second build's downloads:" \
      "$out/second-dist; dist/ itself must be built from these sources and this commit: make dist)"
  }
}

# A file before the archive that holds it, so that a difference is named where it arises.
compare dist/PQConsole.dll "$root/dist/PQConsole.dll" "$copy/dist/PQConsole.dll"
for zip in "$player" "$kit"; do
  unzip -q "$root/dist/$zip" -d "$work/first" && unzip -q "$copy/dist/$zip" -d "$work/second" ||
    die "cannot unpack $zip"
done
[[ $(cd "$work/first" && find . | LC_ALL=C sort) == $(cd "$work/second" && find . | LC_ALL=C sort) ]] ||
  die "the two builds' archives hold different files"
while IFS= read -r -d '' file; do
  compare "${file#"$work/first/"}" "$file" "$work/second/${file#"$work/first/"}"
done < <(find "$work/first" -type f -print0 | LC_ALL=C sort -z)
for file in "$player" "$kit" SHA256SUMS.txt; do
  compare "dist/$file" "$root/dist/$file" "$copy/dist/$file"
done

# Every shipped program's header carries the release time (the programs not linked again above
# are held to it here), and no shipped file holds a path of either build.
pe_time() { # the TimeDateStamp of a PE file's header
  local header
  header=$(od -An -tu4 -j 60 -N4 "$1")
  od -An -tu4 -j $((header + 8)) -N4 "$1" | tr -d ' '
}
while IFS= read -r -d '' file; do
  [[ $(pe_time "$file") == "$epoch" ]] ||
    die "${file#"$work/first/"} carries the time $(pe_time "$file"), not the release time $epoch"
done < <(find "$work/first" -type f \( -name '*.exe' -o -name '*.dll' \) -print0)
for path in "$root" "$copy"; do
  found=$(grep -rlaF -- "$path" "$work/first" "$work/second")
  [[ -z $found ]] || die "a shipped file holds the build's path $path: $found"
done
echo "the downloads made again elsewhere, later, are the same bytes: dist/PQConsole.dll ($targets" \
  "built again), every file in $player and $kit, both archives and SHA256SUMS.txt;" \
  "no build path in them ($((SECONDS - started)) s)"
