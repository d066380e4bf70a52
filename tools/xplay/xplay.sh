#!/bin/sh
# Plays the game in a real window on a virtual X display by mouse clicks alone, with a
# picture of each step: the splash, the entrance popup, the loading screen, the
# location popup, the getting-started tip, the story map, story step 1 played through
# its cut-scene, the proposal game and the result popup, the map again; the debug
# popup (test mode) wins the story up to the walk-ins and adds reward points; a walk-in
# visit played to its result in whichever mini-game it came as, back on the walk-in
# screen; a reward bought through the terms and refunded from the history; the
# settings with the music switched.
#
#   [XPLAY_WALKIN=proposal|speed] tools/xplay/xplay.sh BUILD_DIR [OUT_DIR]
#
# The program names what to click: started with --announce, it prints the stage
# position of each object of its --tap list once that object has settled on screen
# ("Ready PATH at X,Y") and waits for a real tap; this script clicks there with
# xdotool. Pictures: OUT_DIR (default BUILD_DIR/xplay), written by the program. Exits
# 77 when Xvfb or xdotool is missing.
set -eu

build_dir=$(cd "$1" && pwd)
out_dir=${2:-$build_dir/xplay}
program=$build_dir/bin/tulvane
# A whole run; each step waits for its object at most this long.
step_seconds=${XPLAY_STEP_SECONDS:-60}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "xplay: $tool is not installed: skipped" >&2
    exit 77
  fi
done
[ -x "$program" ] || { echo "xplay: no program at $program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tulvane-xplay-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display number of the server's own choice, written to a file once it listens.
Xvfb -displayfd 3 -screen 0 720x1040x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  [ $i -lt 100 ] || { echo "xplay: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

rm -rf "$out_dir"
mkdir -p "$out_dir"

# The walk-in visit comes as either mini-game, drawn with the client: the first client
# of the list is taken, or with XPLAY_WALKIN=proposal or speed the first whose row
# shows that game's icon, so that each game can be played at will. The program names
# which game came by the first object it announces: the proposal game's first wish
# (its tip came with story step 1), or the speed game's tip.
proposal_start=mcAllQuests/btnQuest1
speed_start=SpeedGameTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue
case ${XPLAY_WALKIN:-} in
  "") walk_in=btnClient ;;
  proposal) walk_in=btnClient/mcContent/mcGameTypeIcon/iconProposal ;;
  speed) walk_in=btnClient/mcContent/mcGameTypeIcon/iconSpeed ;;
  *) echo "xplay: XPLAY_WALKIN takes proposal or speed" >&2; exit 2 ;;
esac

# What a first start asks for, in turn; "?" marks a screen only pictured. A tip that
# does not come (story step 1 not passed: the walk-ins open at the second win) is
# passed over. Each debug action closes the debug popup. The walk-in's game branches:
# "A|B" is whichever of the two comes, and of the entries marked "1:" and "2:" after
# it the program keeps those of the one that came. The proposal game proposes one
# product and is done. The speed game is played as a player who cannot tell the
# products apart would: in each round a product in view that is not yet rejected is
# picked, the list pushed on when every product in view has been, and after a wrong
# pick the round goes on, until every round is won or the clock runs out ("*" entries
# come again for as long as they keep coming). A result without hearts has no gift to
# open.
set -- \
  mcAnimationWrapper/btnGuest \
  '?mcText/txtPercentage' \
  mcAnimationWrapper/btnSkip \
  mcStorySoFarContent/btnContinue \
  mcFameAndRewardsContent/btnContinue \
  mcStoryContent/btnContinue \
  GameMapTopCenterGroup/mcContent/mcStage1 \
  NarrationCenterGroup/mcContent/btnContinue \
  StoryCutSceneBottomCenterGroupTop/mcContent/btnContinue \
  ProposalGameTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue \
  mcAllQuests/btnQuest1 \
  mcProducts/mcScrollList \
  ProductDetailCenterGroup/mcContent/mcAnimationWrapper/btnConfirm \
  mcProposalResult/btnContinueShopping \
  mcProposalBack/btnProposalBack \
  ProposalListBottomCenterGroup/mcContent/btnSubmitProposal \
  YesNoPopupCenterGroup/mcContent/mcAnimationWrapper/btnYes \
  mcGiftBox/btnGiftBox \
  GameResultCenterGroup/mcContent/btnClose \
  '?GameMapTopCenterGroup/mcContent/mcStage2' \
  MenuHudTopRightGroup/btnDebug \
  DebugPopupCenterGroup/mcContent/mcAnimationWrapper/btnWinStoryStep \
  WalkInsTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue \
  MenuHudTopRightGroup/btnDebug \
  DebugPopupCenterGroup/mcContent/mcAnimationWrapper/btnWinStoryStep \
  WalkInsTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue \
  MenuHudTopRightGroup/btnDebug \
  DebugPopupCenterGroup/mcContent/mcAnimationWrapper/btnCurrencies \
  RewardsPointsTipPopupCenterGroup/mcContent/mcAnimationWrapper/btnContinue \
  GameMapBottomLeftGroup/mcContent/mcAnimationWrapper/btnImpromptuClient \
  "$walk_in" \
  "$proposal_start|$speed_start" \
  1:mcProducts/mcScrollList \
  1:ProductDetailCenterGroup/mcContent/mcAnimationWrapper/btnConfirm \
  1:mcProposalResult/btnContinueShopping \
  1:mcProposalBack/btnProposalBack \
  1:ProposalListBottomCenterGroup/mcContent/btnSubmitProposal \
  1:YesNoPopupCenterGroup/mcContent/mcAnimationWrapper/btnYes \
  '2:*mcProductName|mcArrowDown' \
  2:*SpeedGameResultBottomCenterGroup/mcContent/mcSpeedGameResult/btnContinue \
  mcGiftBox/btnGiftBox \
  GameResultCenterGroup/mcContent/btnClose \
  '?ClientTopCenterGroup/mcContent/mcTimer' \
  mcTabs/btnRewards \
  txtRewardPointValue \
  RewardDetailBottomCenterGroup/mcContent/btnPurchase \
  FirstTimePurchaseTopCenterGroup/mcContent/btnAgree \
  FirstTimePurchaseTopCenterGroup/mcContent/btnConfirm \
  MenuHudTopLeftGroup/btnBack \
  RewardsTopCenterGroup/mcContent/btnPurchased \
  txtRewardPointValue \
  PromoCodeTopCenterGroup/mcContent/btnRefund \
  YesNoPopupCenterGroup/mcContent/mcAnimationWrapper/btnClose \
  MenuHudTopRightGroup/btnSettings \
  SettingPopupCenterGroup/mcContent/mcAnimationWrapper/btnMusic \
  SettingPopupCenterGroup/mcContent/mcAnimationWrapper/btnClose \
  '?MenuHudTopLeftGroup/txtLevel'
last=""
taps=""
for path in "$@"; do
  taps="$taps --tap $path"
  last=$path
done

# Local mode, a new player; the stand-in social sign-in brings the entrance popup.
# shellcheck disable=SC2086
"$program" --storage "$work/storage" --social standin --param test_mode=1 \
  --announce --shots "$out_dir" \
  $taps >"$work/game.log" 2>&1 &
game_pid=$!

window=""
game=""
phase=""
done_count=0
started=$(date +%s)
step_started=$started
while :; do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "xplay: the program ended early" >&2
    cat "$work/game.log" >&2
    exit 1
  fi
  now=$(date +%s)
  if [ $((now - step_started)) -gt "$step_seconds" ]; then
    echo "xplay: nothing came to click after step $done_count" >&2
    cat "$work/game.log" >&2
    exit 1
  fi
  # The whole list is through once its last object has been pictured or clicked.
  if grep -q "^Looked at ${last#\?}\$" "$work/game.log"; then break; fi
  ready=$(grep '^Ready ' "$work/game.log" | sed -n "$((done_count + 1))p")
  if [ -z "$ready" ]; then
    sleep 0.1
    continue
  fi
  # The splash covers the first screens for its first 3 seconds.
  while [ $(($(date +%s) - started)) -lt 4 ]; do sleep 0.2; done
  [ -n "$window" ] || window=$(xdotool search --sync --onlyvisible --name '^Tulvane$' | head -n 1)
  at=${ready##* at }
  x=${at%,*}
  y=${at#*,}
  echo "xplay: click ${ready#Ready } "
  path=${ready#Ready }
  path=${path% at *}
  # The first object after the walk-in's start says which game came.
  if [ "$phase" = walk-in ]; then
    case $path in
      "$proposal_start") game=proposal ;;
      "$speed_start")
        game=speed
        # Its rounds run on the clock, which may run out in full before the result.
        step_seconds=$((step_seconds * 2))
        ;;
    esac
    echo "xplay: the walk-in plays the ${game:-unknown} game"
    phase=""
  fi
  [ "$path" != "$walk_in" ] || phase=walk-in
  if [ "$path" = mcArrowDown ]; then
    # The list's arrow only shows that more lies below: the list is pushed up from
    # above it, as a finger would.
    xdotool mousemove --window "$window" "$x" $((y - 60))
    xdotool mousedown --window "$window" 1
    for step in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --window "$window" "$x" $((y - 60 - step * 50))
      sleep 0.03
    done
    xdotool mouseup --window "$window" 1
  else
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.1
    xdotool click --window "$window" 1
  fi
  done_count=$((done_count + 1))
  step_started=$(date +%s)
done

# Everything is pictured: the game may go the way a closed window goes.
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""
shots=$(ls "$out_dir"/*.png 2>/dev/null | wc -l)
echo "xplay: $done_count clicks, $shots pictures in $out_dir; the walk-in played the ${game:-no} game"
[ "$shots" -ge $((done_count + 2)) ] || { echo "xplay: pictures missing" >&2; exit 1; }
[ -n "$game" ] || { echo "xplay: the walk-in's game never came" >&2; exit 1; }
