#!/usr/bin/env bash
# Runs the console on its built-in logger in a private X server, with a session bus and the
# desktop's accessibility bus, and reads it over that bus as a screen reader would.
# Usage: run_atspi_check.sh CONSOLE CHECK.py. Exit 77 (skipped) only when the buses or the X
# server cannot be had here.
set -u
console=$1
check=$2
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

if [ -z "${TALLYHAWK_ATSPI_INNER:-}" ]; then
  command -v dbus-run-session >/dev/null || skip "dbus-run-session missing (package dbus)"
  command -v xvfb-run >/dev/null || skip "xvfb-run missing (package xvfb)"
  [ -x "$launcher" ] || skip "$launcher missing (package at-spi2-core)"
  "$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi missing (package python3-pyatspi)"
  command -v timeout >/dev/null || skip "timeout missing (package coreutils)"
  export TALLYHAWK_ATSPI_INNER=1
  # A bus that stops answering must not hold the suite: the whole run has a limit of its own,
  # below the test's.
  exec timeout -k 10 150 dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
# The launcher publishes the accessibility bus's address on the session bus.
for _ in $(seq 1 120); do
  if timeout 5 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.5
done
[ -n "${ready:-}" ] || skip "the accessibility bus did not start: $(cat "$work/launcher.log")"

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
(cd "$work" && exec "$console" --demo --settings "$work/console.INI") >"$work/console.log" 2>&1 &
console_pid=$!
pids+=($console_pid)

timeout -k 5 120 "$python" "$check" --pid "$console_pid"
rc=$?
if [ $rc -ne 0 ]; then
  echo "--- console output ---" >&2
  tail -n 40 "$work/console.log" >&2
fi
exit $rc
