#!/bin/sh
# Starts the game: in a window when a display is there, else headless for some seconds
# of frames, leaving a screenshot beside the build. The social sign-in is the stand-in,
# so a first start asks on the entrance popup; headless, the guest button is tapped.
set -eu
build_dir=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/bin/tulvane" --social standin "$@"
fi
exec "$build_dir/bin/tulvane" --headless --social standin --frames 900 \
  --tap mcAnimationWrapper/btnGuest \
  --screenshot "$build_dir/screenshot.png" "$@"
