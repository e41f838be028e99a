#!/usr/bin/env bash
# How close a whole log memory download comes to the time its bytes need on the wire.
#
#   bench/log_download.sh BUILD_DIR [--blocks N]
#
# tallyhawk-sim serves a logger whose memory holds N blocks (default 7936, the most the console
# takes) on a pseudo-terminal, at 115200 baud; `tallyhawk-log download` fetches it into a
# temporary folder. Printed: the wall time of the download, the wire time of N x 256 bytes at
# 10 bits a byte, and their ratio.
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
build=$1
shift
blocks=7936
while [ $# -gt 0 ]; do
  case "$1" in
    --blocks) blocks="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

work=$(mktemp -d)
sim_out="$work/sim.out"
"$build/tallyhawk-sim" --onboard-logs "$blocks" >"$sim_out" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  [ -s "$sim_out" ] && break
  sleep 0.1
done
device=$(head -n 1 "$sim_out")
mkdir "$work/out"

start=$(date +%s.%N)
"$build/tallyhawk-log" download --port "$device" --out "$work/out" >/dev/null 2>"$work/progress"
end=$(date +%s.%N)

bytes=$((blocks * 256))
awk -v s="$start" -v e="$end" -v b="$bytes" 'BEGIN {
  total = e - s; wire = b * 10 / 115200;
  printf "blocks %d, %d bytes\ndownload %.2f s, wire time %.2f s, ratio %.4f\n",
    b / 256, b, total, wire, total / wire }'
ls "$work/out" | wc -l | awk '{ printf "files written: %d\n", $1 }'
