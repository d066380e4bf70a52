#!/bin/sh
# Starts the game: in a window when a display is there, else headless for some seconds
# of frames, leaving a screenshot beside the build. The social sign-in is the stand-in,
# so a first start asks on the entrance popup; headless, the taps a player would make
# on a first start follow: the guest, the location popup's skip and the three pages of
# the getting-started tip (a later start finds nothing to tap and goes straight on).
set -eu
build_dir=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/bin/tulvane" --social standin "$@"
fi
exec "$build_dir/bin/tulvane" --headless --social standin --frames 1500 \
  --tap mcAnimationWrapper/btnGuest --tap mcAnimationWrapper/btnSkip \
  --tap mcStorySoFarContent/btnContinue --tap mcFameAndRewardsContent/btnContinue \
  --tap mcStoryContent/btnContinue \
  --screenshot "$build_dir/screenshot.png" "$@"
