#!/usr/bin/env bash
# The longest stretches the console's main thread spends outside its event loop's wait, while
# a user connects (F8), records (Space), stops (Esc), quick-saves (F5), opens the tune window
# (its button), uploads the calibration just read back to the logger ("Upload File"), turns to
# the config page (F3) and downloads the logger's memory ("Download Logs"), against
# tallyhawk-sim on a pseudo-terminal. Buttons are clicked at their places in their windows.
#
#   bench/loop_gap.sh BUILD_DIR [--keep TRACE_FILE]
#
# The console runs under xvfb-run and strace (-f -ttt -T, poll and ppoll only); a gap is the
# time from the end of one poll of the main thread to the start of its next, i.e. events,
# timers and painting handled in one go. strace slows every system call a little, so the
# figures are upper bounds. Prints the five longest gaps with the phase they fell in.
# Needs: xvfb-run (xvfb, xauth), xdotool, strace.
set -euo pipefail

build="${1:?usage: bench/loop_gap.sh BUILD_DIR [--keep TRACE_FILE]}"
keep=""
[ "${2:-}" = "--keep" ] && keep="${3:?}"
build=$(cd "$build" && pwd)
for tool in xvfb-run xdotool strace; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A small memory, so that the download takes seconds.
"$build/tallyhawk-sim" --onboard-logs 60,40 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 50); do
  [ -s "$work/sim.out" ] && break
  sleep 0.1
done
device=$(head -n 1 "$work/sim.out")
[ -n "$device" ] || { echo "tallyhawk-sim gave no device" >&2; exit 1; }
printf '[Comm]\r\nAutoPort=0\r\nPort=0\r\nFrameRate=18\r\n[Debug]\r\nTuneEnabled=1\r\n' \
  >"$work/console.INI"
mkdir -p "$work/saved" # the working folder; "QuickSave" files go beside the settings file

cat >"$work/inside.sh" <<INSIDE
#!/usr/bin/env bash
set -u
mark() { echo "\$1 \$(date +%s.%N)" >>"$work/marks"; }
click() { xdotool mousemove --window "\$1" "\$2" "\$3" click 1; } # window, x, y inside it
shown() { timeout 10 xdotool search --sync --onlyvisible --name "\$1" | head -n 1; }
cd "$work/saved"
XDG_DATA_HOME="$work/data" strace -f -ttt -T -e trace=poll,ppoll -o "$work/trace" \
  "$build/tallyhawk-console" --settings "$work/console.INI" --port "$device" >"$work/console.log" 2>&1 &
sp=\$!
cpid=""
for _ in \$(seq 100); do
  cpid=\$(pgrep -P \$sp | head -n 1) && [ -n "\$cpid" ] && break
  sleep 0.1
done
wid=\$(timeout 60 xdotool search --sync --onlyvisible --pid "\$cpid" | head -n 1) || true
[ -n "\$wid" ] || { echo "the console window did not appear" >&2; kill \$cpid \$sp; exit 1; }
sleep 3
xdotool windowfocus "\$wid" 2>/dev/null || true
sleep 0.5
mark connect; xdotool key --clearmodifiers F8; sleep 4
mark record; xdotool key --clearmodifiers space; sleep 3
opened=\$(ls -l /proc/\$cpid/fd 2>/dev/null | grep -c -- "-> $device\$")
echo "port open while recording: \$opened" >"$work/checks"
mark review; xdotool key --clearmodifiers Escape; sleep 2
mark quicksave; xdotool key --clearmodifiers F5; sleep 3
cp "\$(find "$work/data" -name last-held-calibration.bin)" "$work/upload.bin"
# Places at the usual font: Tune in the top bar, Upload File at the tune window's top left,
# Download Logs on the config page. A missed click shows as no logs downloaded.
mark tune; click "\$wid" 331 17; tune=\$(shown '^TKC Tune Window\$'); sleep 2
mark upload; click "\$tune" 70 20; xdotool windowfocus "\$(shown '^Open\$')"
xdotool type "$work/upload.bin"; xdotool key Return; sleep 20 # it takes some 11 s
mark page; xdotool windowraise "\$wid" windowfocus "\$wid"; xdotool key --clearmodifiers F3; sleep 2
mark download; click "\$wid" 545 459
for _ in \$(seq 300); do [ -e "$work/saved/TempLogFileDump.bin" ] && break; sleep 0.1; done
sleep 2
mark end
kill -TERM \$cpid 2>/dev/null
wait \$sp 2>/dev/null
true
INSIDE
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inside.sh"
[ -z "$keep" ] || cp "$work/trace" "$keep"
cat "$work/checks" 2>/dev/null || true
echo "files quick-saved: $(find "$work" -maxdepth 2 -name 'QuickSave*.dat' | wc -l)," \
  "logs downloaded: $(find "$work/saved" -name '*.dat' | wc -l); load: $(cut -d' ' -f1-3 /proc/loadavg)"

# The console is the first process strace names; its main thread has the process's own id.
main=$(awk 'NR == 1 { print $1 }' "$work/trace")
awk -v main="$main" -v marks="$work/marks" '
  BEGIN { while ((getline line < marks) > 0) { split(line, m, " "); name[++n] = m[1]; at[n] = m[2] } }
  function phase(t,   i, p) { p = "start"; for (i = 1; i <= n; ++i) if (t >= at[i]) p = name[i]; return p }
  # A poll that a call of another thread splits in two is still one wait: it starts at its
  # "unfinished" line and lasts what its "resumed" line says. Skipping both would count the
  # whole wait as a gap.
  $1 == main && ($3 ~ /^poll\(/ || $3 ~ /^ppoll\(/) && $0 !~ /resumed>/ {
    t = $2
    if (last != "") { g = (t - last) * 1000; print g, phase(t) }
    last = ""
    if ($0 ~ /unfinished/) { started = t; next }
    d = $NF; gsub(/[<>]/, "", d); last = t + d
  }
  $1 == main && $3 == "<..." && ($4 == "poll" || $4 == "ppoll") && $0 ~ /resumed>/ {
    d = $NF; gsub(/[<>]/, "", d); last = started + d
  }' "$work/trace" | sort -rn | awk '
  { if (!($2 in best) || $1 > best[$2]) best[$2] = $1; if (NR <= 5) top = top sprintf("  %.1f ms (%s)\n", $1, $2) }
  END { for (p in best) printf "longest gap in %-10s %.1f ms\n", p ":", best[p]; printf "five longest:\n%s", top }'
