#!/bin/sh
# Frame rate of each gameplay scene at 1280x720 under Xvfb (Mesa's software rasteriser):
# `strandfall play --fps-report` runs 60 warm-up frames, then times 600 and prints the rate, the
# processor time a frame took (all threads), the share of the screen the 3-D view was drawn at
# and the draw calls. Each scene is measured at the default quality and at the lowest, with all
# cores and pinned to two (taskset -c 0-1), as a player gets it (the view's resolution lowered
# while frames run long), and at the default quality on two cores at its fixed resolution too.
# The lowest level's gain over the default is a ratio of two rates, and this machine's speed
# drifts by a third from one minute to the next: with all cores the two levels are run in turns,
# ROUNDS pairs a scene, and the ratio is taken from the medians of those turns.
# Other work on the machine lowers the rates: the load average is printed with them.
# Usage: scripts/fps_report.sh [BUILD_DIR] [FRAMES] [ROUNDS]   (defaults: build/dev, 600, 3)
set -eu
build=${1:-build/dev}
frames=${2:-600}
rounds=${3:-3}
bin="$build/bin/strandfall"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# measure QUALITY CORES [fixed]: prints the fps-report line (or why there is none).
measure() {
  q=""; [ "$1" = default ] || q="--quality $1"
  pin=""; [ "$2" = all ] || pin="taskset -c $2"
  fixed=""; [ "${3:-}" = fixed ] && fixed="--fixed-resolution"
  line=$(xvfb-run -a -s "-screen 0 1920x1080x24" $pin "$bin" play --scene "$scene" --size 1280x720 \
           --frames "$frames" --fps-report --data-dir "$data" $q $fixed 2>/dev/null | grep '^fps-report' || true)
  echo "${line:-fps-report: $scene did not run}"
}
# The frame rate in an fps-report line; empty when it did not run.
rate() { echo "$1" | sed -n 's/.*: \([0-9.]*\) fps.*/\1/p'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR]=$1} END {if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for scene in Gameplay_1 Gameplay_2 Gameplay_3 Gameplay_4; do
  high="" low=""
  for round in $(seq "$rounds"); do
    for q in default 0; do
      line=$(measure $q all)
      echo "cores all, round $round: $line"
      if [ $q = default ]; then high="$high $(rate "$line")"; else low="$low $(rate "$line")"; fi
    done
  done
  for run in "default 0-1" "default 0-1 fixed" "0 0-1"; do
    set -- $run
    echo "cores $2${3:+ $3}: $(measure "$@")"
  done
  h=$(echo "$high" | median); l=$(echo "$low" | median)
  if [ -n "$h" ] && [ -n "$l" ]; then
    echo "$scene, all cores: default $h fps, lowest $l fps (medians of $rounds turns each): lowest/default $(awk -v l="$l" -v h="$h" 'BEGIN {printf "%.2f", l / h}')"
  else
    echo "$scene, all cores: no ratio (a run did not report)"
  fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
