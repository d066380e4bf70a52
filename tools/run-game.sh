#!/bin/sh
# Starts the game: in a window when a display is there, else headless for a few
# seconds of frames, leaving a screenshot beside the build.
set -eu
build_dir=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/bin/tulvane" "$@"
fi
exec "$build_dir/bin/tulvane" --headless --frames 180 --screenshot "$build_dir/screenshot.png" "$@"
