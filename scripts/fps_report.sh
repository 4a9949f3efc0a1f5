#!/bin/sh
# Frame rate of each gameplay scene at 1280x720 under Xvfb (Mesa's software rasteriser):
# `strandfall play --fps-report` runs 60 warm-up frames, then times 600 and prints the rate, the
# processor time a frame took (all threads) and the draw calls. Each scene is measured at the
# default quality and at the lowest, with all cores and pinned to two (taskset -c 0-1).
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
  for quality in default 0; do
    for cores in all 0-1; do
      q=""; [ "$quality" = default ] || q="--quality $quality"
      pin=""; [ "$cores" = all ] || pin="taskset -c $cores"
      line=$(xvfb-run -a -s "-screen 0 1920x1080x24" $pin "$bin" play --scene "$scene" --size 1280x720 \
               --frames "$frames" --fps-report --data-dir "$data" $q 2>/dev/null | grep '^fps-report' || true)
      echo "cores $cores: ${line:-fps-report: $scene did not run}"
    done
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
