#!/usr/bin/env bash
# The same fuzz cases on the Linux library and on the shipped DLL under Wine: each run must find
# nothing, and every case must leave the same digest (its host calls and host events in order,
# and the portable report of the host's state) in both. A case whose digests differ is a finding.
# Usage: fuzz_linux_vs_dll.sh LINUX_PQFUZZ PQFUZZ_EXE DLL MAP OUTDIR [PQFUZZ_OPTIONS...]
# Exit 0 only when both runs find nothing and no case differs; 77 (CTest: skipped) with the
# reason when Wine cannot run here or the Windows tree is not built.
set -uo pipefail
linux=$1 windows=$2 dll=$3 map=$4 out=$5
shift 5
root=$(cd "$(dirname "$0")/../.." && pwd)

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.digests
echo "Linux library:"
"$root/scripts/run32" "$linux" "$@" --digests "$out/linux.digests"
linux_status=$?
echo "shipped DLL under Wine:"
bash "$root/tests/windows/fuzz_under_wine.sh" "$windows" "$dll" "$map" "$@" \
  --digests "$out/dll.digests"
dll_status=$?
((dll_status == 77)) && exit 77

tr -d '\r' <"$out/dll.digests" >"$out/dll.unix.digests" 2>/dev/null
# "--kind K --seed S --case N DIGEST" lines: the same cases in the same order on both sides.
cases() { cut -d' ' -f1-6 "$1"; }
if ! cmp -s <(cases "$out/linux.digests") <(cases "$out/dll.unix.digests"); then
  echo "FAILED: the two runs did not run the same cases (digests in $out)"
  exit 1
fi
differ=$(paste -d' ' "$out/linux.digests" "$out/dll.unix.digests" |
  awk '$7 != $14 { print $1, $2, $3, $4, $5, $6 }')
# Where findings go (pqfuzz's --findings), each differing case goes too, as a pqsim script.
findings=
for ((i = 1; i < $#; ++i)); do
  [[ ${!i} == --findings ]] && { j=$((i + 1)); findings=${!j}; }
done
if [[ -n $differ ]]; then
  echo "differs between the Linux library and the DLL (each runs again alone with its id):"
  echo "$differ" | sed 's/^/  /'
  if [[ -n $findings ]]; then
    while read -r id; do
      # shellcheck disable=SC2086 # the id is the options "--kind K --seed S --case N"
      "$root/scripts/run32" "$linux" $id --save "$findings" >/dev/null
    done <<<"$differ"
    echo "written to $findings as pqsim scripts (the case alone, from a fresh host)"
  fi
fi
echo "Linux against DLL: $(wc -l <"$out/linux.digests") cases, $(grep -c . <<<"$differ") with" \
  "different digests"
((linux_status == 0 && dll_status == 0)) && [[ -z $differ ]]
