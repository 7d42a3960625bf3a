#!/usr/bin/env bash
# Runs one batch of scenarios in the Linux stand-in and, in one Wine process, in the Windows
# stand-in with the real PQConsole.dll, and fails unless every JSON line is the same.
# Usage: compare_under_wine.sh LINUX_PQSIM LINUX_PLUGIN WINDOWS_PQSIM DLL BATCH OUTDIR
# Exit 77 (CTest: skipped) with the reason when this machine cannot run Wine or the Windows tree
# is not built.
set -uo pipefail
linux_pqsim=$1 linux_plugin=$2 windows_pqsim=$3 dll=$4 batch=$5 out=$6
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for file in "$windows_pqsim" "$dll"; do
  [[ -f $file ]] || skip "$file is missing: the Windows tree is not built (make dist builds it)"
done
source "$root/scripts/wine-env"
pq_wine_ready || { [[ $? == 77 ]] && skip "$pq_wine_why"; fail "$pq_wine_why"; }

mkdir -p "$out"
linux_json=$out/linux.jsonl windows_json=$out/windows.jsonl
"$root/scripts/run32" "$linux_pqsim" --plugin "$linux_plugin" --batch "$batch" >"$linux_json" ||
  fail "the Linux stand-in failed on $batch"

# Wine takes the paths relative to the source tree: they mean the same as Windows paths.
relative() { realpath --relative-to="$root" "$1"; }
(
  # One run at a time per machine: the prefix's wineserver is stopped at the end.
  flock 9
  cd "$root" || exit 1
  pq_wine_server
  trap pq_wine_stop EXIT
  # Output to files: Wine's service processes keep what they inherit open until the wineserver
  # ends. Wine's own failures are told from ours and run again once (scripts/wine-env).
  pq_wine_step "$windows_json.crlf" "$out/windows.stderr" wine "$(relative "$windows_pqsim")" \
    --plugin "$(relative "$dll")" --batch "$(relative "$batch")"
) 9>"$PQ_CACHE/wine.lock"
status=$?
tr -d '\r' <"$windows_json.crlf" >"$windows_json"
((status == 0)) || fail "the Windows stand-in exited with $status; see $out/windows.stderr"

mapfile -t linux_lines <"$linux_json"
mapfile -t windows_lines <"$windows_json"
((${#linux_lines[@]} > 0)) || fail "no scenarios in $batch"
((${#linux_lines[@]} == ${#windows_lines[@]})) ||
  fail "${#linux_lines[@]} scenarios on Linux, ${#windows_lines[@]} under Wine"
differ=0
for i in "${!linux_lines[@]}"; do
  if [[ ${linux_lines[i]} != "${windows_lines[i]}" ]]; then
    differ=$((differ + 1))
    echo "scenario $((i + 1)) differs:"
    echo "  Linux:   ${linux_lines[i]}"
    echo "  Windows: ${windows_lines[i]}"
  fi
done
((differ == 0)) || fail "$differ of ${#linux_lines[@]} scenarios differ (outputs in $out)"
echo "all ${#linux_lines[@]} scenarios equal on Linux and under Wine with $(relative "$dll")"
