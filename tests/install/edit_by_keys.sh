#!/usr/bin/env bash
# Edits a track through an editor's own keys, as a user would, on the X display in DISPLAY:
# starts COMMAND (an editor given the track), waits for the window whose caption holds CAPTION,
# moves into the list (Tab, Down) to the entry at INDEX (0 is the first), types NAME into the name
# field and presses Update. Then it saves with Ctrl+S and ends the editor with Ctrl+Q, and waits
# for it to end. With --picture FILE it photographs the screen once the name is updated.
# Any box the editor shows on the way takes the keys meant for the window, so the editor does not
# end and the track keeps its old bytes: the caller compares them.
# usage: edit_by_keys.sh [--picture FILE] CAPTION INDEX NAME -- COMMAND...
set -euo pipefail

picture=""
if [ "${1:-}" = --picture ]; then
  picture=$2
  shift 2
fi
[ $# -ge 5 ] && [ "$4" = -- ] ||
  { echo "usage: edit_by_keys.sh [--picture FILE] CAPTION INDEX NAME -- COMMAND..." >&2; exit 2; }
caption=$1
index=$2
name=$3
shift 4

fail() {
  echo "edit by keys: $*" >&2
  exit 1
}

# Whether the process is there and has not ended: an ended child stays until it is waited for.
running() {
  [ -n "$(ps -o stat= -p "$1" | grep -v Z)" ]
}

# Waits up to `seconds` for a window whose name holds `text`, while `pid` runs.
await_window() {
  local text=$1 seconds=$2 pid=$3 tries=0 status=0
  until xdotool search --onlyvisible --name "$text" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if ! running "$pid"; then
      wait "$pid" || status=$?
      fail "the editor ended with status $status before a window named '$text' showed"
    fi
    [ "$tries" -lt $((seconds * 2)) ] || return 1
    sleep 0.5
  done
  # A window takes keys once it is drawn and active; a Wine window draws after it maps.
  sleep 3
}

keys() {
  xdotool key --delay 150 "$@"
  sleep 0.5
}

# Waits up to a minute for `pid` to end.
awaits_end() {
  for _ in $(seq 1 120); do
    running "$1" || return 0
    sleep 0.5
  done
  return 1
}

stuck() {
  [ -z "$picture" ] || import -window root "${picture%.png}-stuck.png"
  kill "$editor"
  fail "$@"
}

"$@" &
editor=$!
await_window "$caption" 120 "$editor" || stuck "no window named '$caption' showed in 2 minutes"

# Focus starts in the name field; Tab leads into the list, where Down selects the first entry.
keys Tab
for _ in $(seq 0 "$index"); do
  keys Down
done
keys shift+Tab ctrl+a
xdotool type --delay 80 "$name"
# Name field, list, Update.
keys Tab Tab space
sleep 1
[ -z "$picture" ] || import -window root "$picture"
keys ctrl+s
keys ctrl+q

awaits_end "$editor" || stuck "the editor did not end after Ctrl+Q: a box or a question stood in the way"
wait "$editor"
