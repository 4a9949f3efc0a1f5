#!/bin/sh
# Frame rate of each gameplay scene at 1280x720 under Xvfb (Mesa's software rasteriser):
# `strandfall play --fps-report` runs 60 warm-up frames, then times 600 and prints the rate, the
# processor time a frame took (all threads), the share of the screen the 3-D view was drawn at
# and the draw calls. Each scene is measured at the default quality and at the lowest, with all
# cores and pinned to two (taskset -c 0-1), as a player gets it (the view's resolution lowered
# while frames run long), and at the default quality on two cores at its fixed resolution too.
# Other work on the machine lowers the rates: the load average is printed with them.
# Usage: scripts/fps_report.sh [BUILD_DIR] [FRAMES]   (defaults: build/dev, 600)
set -eu
build=${1:-build/dev}
frames=${2:-600}
bin="$build/bin/strandfall"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for scene in Gameplay_1 Gameplay_2 Gameplay_3 Gameplay_4; do
  for run in "default all" "default 0-1" "default 0-1 fixed" "0 all" "0 0-1"; do
    set -- $run
    q=""; [ "$1" = default ] || q="--quality $1"
    pin=""; [ "$2" = all ] || pin="taskset -c $2"
    fixed=""; [ "${3:-}" = fixed ] && fixed="--fixed-resolution"
    line=$(xvfb-run -a -s "-screen 0 1920x1080x24" $pin "$bin" play --scene "$scene" --size 1280x720 \
             --frames "$frames" --fps-report --data-dir "$data" $q $fixed 2>/dev/null | grep '^fps-report' || true)
    echo "cores $2${3:+ $3}: ${line:-fps-report: $scene did not run}"
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
