#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display itself (-displayfd), so that
# window stories started side by side by ctest never race for one display number. A window manager
# (openbox) runs on it as on a user's desktop: it decides where the focus goes, and a window the
# program leaves in a bad state (a box over a blocked window) shows it. QV_GUI_WM=none leaves it out.
set -euo pipefail
work=$(mktemp -d)
wm=""
cleanup() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# A busy machine can take long to start a server: the deadline is generous, the poll short.
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  if grep -q '^[0-9]' "$work/display" 2>/dev/null && [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
    break
  fi
  if ! kill -0 "$xvfb" 2>/dev/null; then
    cat "$work/xvfb.log" >&2
    echo "OwnXServer: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(head -n 1 "$work/display")
if [ -z "$display" ]; then
  cat "$work/xvfb.log" >&2
  echo "OwnXServer: Xvfb gave no display within 120 s" >&2
  exit 1
fi
export DISPLAY=":$display"
# A story that still expects a bare X server: it sizes the main window itself, as only the program
# does there. It runs without a manager until moved.
wm_choice="${QV_GUI_WM:-openbox}"
for story in StartWithProjectShowsWholePicture; do
  for arg in "$@"; do
    if [ "$arg" = "--gtest_filter=GuiStory.$story" ]; then
      wm_choice=none
    fi
  done
done
if [ "$wm_choice" != none ]; then
  if ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
    echo "OwnXServer: openbox or xprop is missing (scripts/setup-deps installs them)" >&2
    exit 1
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # The manager has taken the screen once it names itself on the root window.
  deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$wm" 2>/dev/null; then
      cat "$work/openbox.log" >&2
      echo "OwnXServer: openbox did not take the screen" >&2
      exit 1
    fi
    sleep 0.1
  done
  export QV_GUI_WM_PID="$wm"
fi
status=0
"$@" || status=$?
exit "$status"
