#!/usr/bin/env bash
# A whole log memory download whose line is lost at about half, then resumed from a new
# simulator with the same memory: how long the resumed rest takes against its wire time, and
# whether its files are those of one download that never stopped.
#
#   bench/download_resume.sh BUILD_DIR [--blocks N] [--cut FRACTION]
#
# tallyhawk-sim serves N blocks (default 7936, the most the console takes) at 115200 baud;
# `tallyhawk-log download` runs until FRACTION (default 0.5) of the memory's wire time has
# passed after its first second and a half, when the simulator is killed (SIGKILL). A second
# download from a new simulator resumes. Printed: the bytes kept, the resumed download's wall
# time (identify, directory and the remaining chunks), the remaining chunks' wire time at 10
# bits a byte, their ratio, and the comparison with a download from an --instant simulator.
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
build=$1
shift
blocks=7936
cut=0.5
while [ $# -gt 0 ]; do
  case "$1" in
    --blocks) blocks="$2"; shift ;;
    --cut) cut="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

work=$(mktemp -d)
sim=
trap '[ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
: >"$work/tool.INI"

# Starts a simulator with the memory (and more options); sets sim and device.
start_sim() {
  rm -f "$work/sim.out"
  "$build/tallyhawk-sim" --onboard-logs "$blocks" "$@" >"$work/sim.out" 2>&1 &
  sim=$!
  for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
  done
  device=$(head -n 1 "$work/sim.out")
}
download() { # FOLDER [options]
  local folder=$1
  shift
  mkdir -p "$work/$folder"
  "$build/tallyhawk-log" download --port "$device" --out "$work/$folder" \
    --settings "$work/tool.INI" "$@" >/dev/null 2>>"$work/$folder.err"
}

bytes=$((blocks * 256))
start_sim --instant
download reference --no-resume
kill "$sim"; wait "$sim" 2>/dev/null || true

start_sim
download cut &
tool=$!
sleep "$(awk -v b="$bytes" -v c="$cut" 'BEGIN { printf "%.3f", 1.5 + b * 10 / 115200 * c }')"
kill -9 "$sim"; wait "$sim" 2>/dev/null || true
wait "$tool" || true
kept=$(stat -c %s "$XDG_DATA_HOME/TKC/download-partial.bin")
kept=$((kept - 22)) # the kept part's own head

start_sim
start=$(date +%s.%N)
download resumed
end=$(date +%s.%N)
kill "$sim"; wait "$sim" 2>/dev/null || true
sim=

same=$(diff -r "$work/reference" "$work/resumed" >/dev/null && echo yes || echo NO)
awk -v s="$start" -v e="$end" -v b="$bytes" -v k="$kept" -v same="$same" 'BEGIN {
  total = e - s; wire = (b - k) * 10 / 115200;
  printf "blocks %d, %d bytes; kept at the cut %d bytes (%.1f %%)\n", b / 256, b, k, 100 * k / b
  printf "resumed download %.2f s, wire time of the rest %.2f s, ratio %.4f\n", total, wire, total / wire
  printf "files byte-identical to an uninterrupted download: %s\n", same }'
grep -h "Resuming" "$work/resumed.err" || true
