#!/usr/bin/env bash
# The live session in a real terminal: tmux runs pqsim --interactive, types a command, reads the
# pane, resizes it and quits with F10; the terminal must come back as it was. Exit 77: skipped.
# Usage: tests/interactive_tmux.sh PQSIM
set -u
pqsim=$1
root=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed (scripts/setup installs it)"
  exit 77
fi

work=$(mktemp -d)
socket=pqsim-test-$$ # a tmux server of this test's own
t() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export TERM=${TERM:-xterm}

failures=0
fail() {
  echo "FAIL: $1"
  echo "--- pane ---"
  t capture-pane -p
  failures=$((failures + 1))
}

# Polls the pane until it shows the text; the bound is only there so that a broken build ends.
wait_for() {
  for _ in $(seq 150); do
    t capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  fail "the pane never showed '$1'"
  return 1
}

# The shell after pqsim records its exit status and the terminal settings it left behind.
t new-session -d -x 100 -y 30 \
  "'$root/scripts/run32' '$pqsim' --interactive; echo \$? >'$work/status'; stty -a >'$work/stty'" \; \
  set-option -g remain-on-exit on

wait_for "pqsim live | build 1 | host screen 640x307" || exit 1
wait_for "player   at (100.000, 200.000, 12.000)"

t send-keys '`'
wait_for "Thank you for using harrowgateley's Pocketquill v2."
t send-keys -l "TIME GET"
t send-keys Enter
wait_for "timed    Hour: 12, Minute: 0"
wait_for "message  Input accepted"
t capture-pane -p | grep -qE '^ +TIME GET *$' || fail "the command line did not go to the history"

# The numeric keypad, in the application mode the session asks for.
t send-keys KP1 KP+ KP9
wait_for "1+9"

t resize-window -x 120 -y 40
wait_for "host screen 640x363"

t send-keys F10
for _ in $(seq 150); do
  [[ -s $work/stty ]] && break
  sleep 0.2
done
if [[ $(cat "$work/status" 2>/dev/null) != 0 ]]; then
  fail "pqsim did not exit with status 0 after F10"
fi
if grep -qE -- '(^| )-(icanon|echo|isig)( |$)' "$work/stty" || ! grep -qw icanon "$work/stty"; then
  fail "the terminal was left in raw mode: $(tr '\n' ' ' <"$work/stty")"
fi
if t capture-pane -p | grep -qF "pqsim live"; then
  fail "the alternate screen was not left"
fi

if ((failures == 0)); then
  echo "interactive_tmux: every check passed"
  exit 0
fi
echo "interactive_tmux: $failures check(s) failed"
exit 1
