#!/usr/bin/env bash
# How much of one core the console takes, and how often it wakes, while it monitors.
#
#   bench/cpu_usage.sh BUILD_DIR [--demo] [--page N] [--seconds S] [--settle S] [--no-strace]
#                                [--instructions] [--tune-page P] [--record [--no-journal]]
#
# Without --demo, tallyhawk-sim serves the logger on a pseudo-terminal and the console opens it
# with --port; with --demo the console's own in-process simulator is measured instead. The
# console runs under xvfb-run with a temporary settings file (startup page N, default 0 = Gauge);
# monitoring is started as a user would, with F8, sent by xdotool. After S seconds of settling
# (default 5) the console is measured for S seconds (default 30):
#   CPU        utime+stime of the whole process (/proc/PID/stat), in % of one core
#   wake-ups   voluntary + involuntary context switches of all its threads (/proc/PID/task/*)
# then, when strace is installed, its system calls are counted for up to 10 more seconds.
# With --instructions the console runs under callgrind instead, and the instructions the whole
# process executes per frame are counted: unlike CPU time they do not drift with the machine.
# With --tune-page P the tune window opens on page P (1 = VE) once the calibration is read.
# With --record the console records (Space after F8) while it is measured, with its recording
# journal in a scratch data folder; --no-journal gives it a data folder it cannot create, so
# that no journal is written, for comparison.
# Needs: xvfb-run (xvfb, xauth), xdotool; strace optional; valgrind for --instructions.
set -euo pipefail

usage() {
  sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

build=""
demo=0
page=0
seconds=30
settle=5
use_strace=1
instructions=0
tune_page=""
record=0
journal=1
inside=0
device=""
report=""
while [ $# -gt 0 ]; do
  case "$1" in
    --demo) demo=1 ;;
    --page) page="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    --settle) settle="$2"; shift ;;
    --no-strace) use_strace=0 ;;
    --instructions) instructions=1 ;;
    --tune-page) tune_page="$2"; shift ;;
    --record) record=1 ;;
    --no-journal) journal=0 ;;
    --inside) inside=1 ;;          # internal: the part that runs on the virtual display
    --device) device="$2"; shift ;; # internal
    --report) report="$2"; shift ;; # internal
    -h|--help) usage ;;
    *) [ -z "$build" ] && build="$1" || usage ;;
  esac
  shift
done
[ -n "$build" ] || usage
build=$(cd "$build" && pwd)
console="$build/tallyhawk-console"
sim="$build/tallyhawk-sim"

# --- on the virtual display: start the console, press F8, measure ------------------------------
ticks() { # utime + stime of a process, in clock ticks
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) } # the command name may hold spaces
  awk '{ print $12 + $13 }' <<<"$stat"
}

switches() { # voluntary and involuntary context switches of all threads of a process
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt/ { v += $2 } /^nonvoluntary_ctxt/ { i += $2 } END { print v + 0, i + 0 }'
}

# Instructions of the whole process over the measured seconds, per frame handed to the pages.
count_instructions() {
  local dump total frames
  callgrind_control -i on "$1" >/dev/null 2>&1
  sleep "$seconds"
  callgrind_control -d "$1" >/dev/null 2>&1
  callgrind_control -i off "$1" >/dev/null 2>&1
  dump="$work/callgrind.out.1"
  [ -s "$dump" ] || { echo "callgrind wrote no counts" >&2; exit 1; }
  total=$(callgrind_annotate "$dump" | awk '/PROGRAM TOTALS/ && !t { t = $1; gsub(",", "", t) }
                                            END { print t + 0 }')
  frames=$(callgrind_annotate --tree=calling "$dump" |
    awk '/> .*th::Session::handOffFrame\(/ && match($0, /\([0-9,]+x\)/) {
           n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); f += n }
         END { print f + 0 }')
  [ "$frames" -gt 0 ] || { echo "no frames were handed off (F8 did not start monitoring?)" >&2; exit 1; }
  awk -v t="$total" -v f="$frames" -v s="$seconds" 'BEGIN {
    printf "instructions: %.0f per frame (callgrind, whole process, %d frames in %d s)\n", t / f, f, s }' \
    >>"$report"
}

measure_inside() {
  local work ini wid t0 t1 v0 v1 i0 i1 hz open pid
  work=$(dirname "$report")
  ini="$work/console.INI"
  printf '[Comm]\r\nAutoPort=0\r\nPort=0\r\nFrameRate=18\r\n[Startup]\r\nPage=%s\r\n' "$page" >"$ini"
  local args=(--settings "$ini")
  if [ "$demo" -eq 1 ]; then args+=(--demo); else args+=(--port "$device"); fi
  [ -z "$tune_page" ] || args+=(--tune-page "$tune_page")
  local runner=()
  if [ "$instructions" -eq 1 ]; then
    runner=(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out")
  fi
  # The data folder holds the recording journal; a folder under a plain file cannot be made.
  local data="$work/data"
  if [ "$journal" -eq 0 ]; then
    : >"$work/blocked"
    data="$work/blocked/data"
  fi
  XDG_DATA_HOME="$data" "${runner[@]}" "$console" "${args[@]}" >"$work/console.log" 2>&1 &
  console_pid=$!
  pid=$console_pid
  trap 'kill "$console_pid" 2>/dev/null || true; wait "$console_pid" 2>/dev/null || true' EXIT

  wid=$(timeout 120 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || true
  [ -n "$wid" ] || { echo "the console window did not appear" >&2; exit 1; }
  sleep 3 # the start-up timer opens nothing, but let the window settle
  xdotool windowfocus "$wid" 2>/dev/null || true
  sleep 0.5
  xdotool key --clearmodifiers F8
  if [ "$record" -eq 1 ]; then
    sleep 2
    xdotool key --clearmodifiers space
  fi
  sleep "$settle"

  open="in-process simulator"
  if [ "$demo" -eq 0 ]; then
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q -- "-> $device\$"; then
      open="port $device open"
    else
      open="PORT NOT OPEN (F8 did not start monitoring?)"
    fi
  fi

  echo "monitoring:  $open" >>"$report"
  if [ "$record" -eq 1 ]; then
    local journal_file
    # With --no-journal the folder cannot exist, and find fails.
    journal_file=$(find "$data" -name recording-journal.dat 2>/dev/null | head -n 1) || true
    if [ -n "$journal_file" ]; then
      echo "recording:   journal $journal_file, $(stat -c %s "$journal_file") bytes so far" >>"$report"
    else
      echo "recording:   no journal written" >>"$report"
    fi
  fi
  if [ "$instructions" -eq 1 ]; then
    count_instructions "$pid"
    return
  fi

  hz=$(getconf CLK_TCK)
  t0=$(ticks "$pid"); read -r v0 i0 < <(switches "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid"); read -r v1 i1 < <(switches "$pid")
  {
    awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$seconds" \
      'BEGIN { printf "CPU:         %.2f %% of one core over %d s\n", 100 * t / hz / s, s }'
    awk -v v="$((v1 - v0))" -v i="$((i1 - i0))" -v s="$seconds" 'BEGIN {
      printf "wake-ups:    %.1f per second (context switches, all threads: ", (v + i) / s
      printf "%.1f voluntary, %.1f involuntary)\n", v / s, i / s }'
  } >>"$report"

  if [ "$use_strace" -eq 1 ] && command -v strace >/dev/null; then
    local span=$((seconds < 10 ? seconds : 10))
    timeout -s INT "$span" strace -c -f -p "$pid" -o "$work/strace.txt" >/dev/null 2>&1 || true
    if [ -s "$work/strace.txt" ]; then
      echo "system calls over $span s (strace -c -f; strace itself slows the process):" >>"$report"
      awk 'NR <= 2 || /^-/ { next } $NF == "total" { print "  total", $(NF - 1); next }
           { printf "  %-14s %s\n", $NF, $4 }' "$work/strace.txt" | head -n 16 >>"$report"
    fi
  fi
}

if [ "$inside" -eq 1 ]; then
  measure_inside
  exit 0
fi

# --- outside: the simulator, the virtual display, the report -----------------------------------
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$console" ] || { echo "no $console" >&2; exit 1; }

work=$(mktemp -d)
sim_pid=""
display_pid=""
cleanup() {
  [ -n "$display_pid" ] && kill -- -"$display_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && wait "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

inner=(--inside --page "$page" --seconds "$seconds" --settle "$settle" --report "$work/report.txt")
[ "$use_strace" -eq 1 ] || inner+=(--no-strace)
[ "$instructions" -eq 0 ] || inner+=(--instructions)
[ -z "$tune_page" ] || inner+=(--tune-page "$tune_page")
[ "$record" -eq 0 ] || inner+=(--record)
[ "$journal" -eq 1 ] || inner+=(--no-journal)
if [ "$demo" -eq 1 ]; then
  inner+=(--demo)
  echo "console --demo (in-process simulator), page $page" >"$work/report.txt"
else
  [ -x "$sim" ] || { echo "no $sim" >&2; exit 1; }
  "$sim" >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
  done
  device=$(head -n 1 "$work/sim.out")
  [ -n "$device" ] || { echo "tallyhawk-sim gave no device" >&2; exit 1; }
  inner+=(--device "$device")
  echo "console --port $device (tallyhawk-sim on a pseudo-terminal), page $page" >"$work/report.txt"
fi

# Its own process group, so that cleaning up reaches the display server as well.
setsid xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "${inner[@]}" &
display_pid=$!
wait "$display_pid" || echo "the measurement failed" >&2
display_pid=""

if [ -n "$sim_pid" ]; then
  sim_ticks=$(ticks "$sim_pid")
  echo "(tallyhawk-sim itself used $sim_ticks clock ticks in all; it polls its terminal every ms)" \
    >>"$work/report.txt"
fi
cat "$work/report.txt"
