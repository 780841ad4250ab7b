#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display itself (-displayfd), so that
# window stories started side by side by ctest never race for one display number.
set -euo pipefail
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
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
status=0
"$@" || status=$?
exit "$status"
