#!/usr/bin/env bash
# The radar in the real executable under a virtual X server: a new game with
# its intro skipped, a screenshot, Up held until a screenshot shows the speed
# bar filled (that is the second); then quit. A second copy's map starts the
# Kestrel in the heart of the static north-west of the start: two screenshots
# at least a second apart; then quit. The first copy's raiders stay still,
# and it has neither the fighters the map scatters by chance nor shipyards
# building new ones: a busy machine's session would otherwise let a raider
# reach the Kestrel, and a hull worn down puts the hull bar where the speed
# bar was (a wreck hands the pilot another ship).
# Usage: RadarSessionTest.sh <kelvarine> <game folder> <jammed game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START SPEEDBAR SPEEDBAR_ROWS
still_raiders
map_without_random
close_shipyards

# The Kestrel's own block of the jammed copy's map, and nothing else, moves
# into the static.
set_ship "$GAME2" fighter,kestrel "XPos=$STATIC_X" "YPos=$STATIC_Y"

in_display '

start_game
click $START
skip_intro
# The game clock runs on the wall clock: two seconds let the sensors, looked
# at every half second of game time, fill the radar.
sleep 2
screenshot Screenshot1.png
# Up held until a screenshot shows the speed bar filled above the texts that
# cover its foot; that one is the second. The game reads Up as held, and the
# wished speed grows with the frames that see it.
xdotool keydown --window "$WIN" Up
shot_until 40 0.5 "$SPEEDBAR_ROWS" $SPEEDBAR "b > 170 and r > 90"
xdotool keyup --window "$WIN" Up
[ -f "$KV_GAME/Screenshot2.png" ] || fail "the flying screenshot is not Screenshot2.png"
quit_from_game

KV_GAME=$KV_GAME2
start_game
click $START
skip_intro
sleep 2
screenshot Screenshot1.png
# The static draws its choices from the millisecond clock: a boundary after
# a second puts the second shot at least a second after the first.
sleep 1
frames 1
screenshot Screenshot2.png
quit_from_game
echo "radar sessions done"
'
