#!/usr/bin/env bash
# Runs pqfuzz.exe on the shipped DLL under Wine, in one Wine process: the console's state found
# by the linker map of the DLL's link, every oracle of the Linux run.
# Usage: fuzz_under_wine.sh PQFUZZ_EXE DLL MAP [PQFUZZ_OPTIONS...]
# Exit status pqfuzz's (0: no finding); 77 (CTest: skipped) with the reason when this machine
# cannot run Wine or the Windows tree is not built. PQ_WINE_STEP_LIMIT bounds the run (300 s).
set -uo pipefail
pqfuzz=$1 dll=$2 map=$3
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for file in "$pqfuzz" "$dll" "$map"; do
  [[ -f $file ]] || skip "$file is missing: the Windows tree is not built (make dist builds it)"
done
source "$root/scripts/wine-env"
pq_wine_ready || { [[ $? == 77 ]] && skip "$pq_wine_why"; fail "$pq_wine_why"; }

out=$(mktemp -d /tmp/pqfuzz-wine.XXXXXX)
trap 'rm -rf "$out"' EXIT
relative() { realpath --relative-to="$root" "$1"; }
(
  # One run at a time per machine: the prefix's wineserver is stopped at the end.
  flock 9
  cd "$root" || exit 1
  pq_wine_server
  trap pq_wine_stop EXIT
  run() {
    pq_wine_step_once "$out/stdout" "$out/stderr" wine "$(relative "$pqfuzz")" \
      --plugin "$(relative "$dll")" --map "$(relative "$map")" "$@"
  }
  run "$@"
  status=$?
  # pqfuzz's last line is its verdict, findings (status 1) included: only without it can the
  # failure be Wine's own (scripts/wine-env), and then it runs once more on a fresh server.
  if ((status != 0)) && ! grep -q '^cases/findings:\|regression cases,' "$out/stdout" &&
    { sign=$(pq_wine_sign "$out/stdout" "$out/stderr") ||
      { pq_wine_server_gone && sign="the server is gone"; }; }; then
    echo "wine: Wine's own failure ($sign, status $status): the step runs again"
    pq_wine_reset
    run "$@"
    status=$?
  fi
  exit "$status"
) 9>"$PQ_CACHE/wine.lock"
status=$?
tr -d '\r' <"$out/stderr" >&2
tr -d '\r' <"$out/stdout"
exit "$status"
