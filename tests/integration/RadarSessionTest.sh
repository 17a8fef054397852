#!/usr/bin/env bash
# The radar in the real executable under a virtual X server: a new game with
# its intro skipped, a screenshot, Up held for a second, a second screenshot;
# then quit. A second copy's map starts the Kestrel in the heart of the static
# north-west of the start: two screenshots a second apart; then quit.
# Usage: RadarSessionTest.sh <kelvarine> <game folder> <jammed game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

# The Kestrel's own block of the jammed copy's map, and nothing else, moves
# into the static.
sed -i "/^Ship=fighter,kestrel/,/^Ship=End/{s/^XPos=.*/XPos=$STATIC_X/;s/^YPos=.*/YPos=$STATIC_Y/}" \
    "$GAME2/Scenarios/first-light/first-light.ini"
grep -q "^XPos=$STATIC_X\$" "$GAME2/Scenarios/first-light/first-light.ini" || {
    echo "FAIL: the Kestrel was not moved in the map"
    exit 1
}

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

start_game
click $START
skip_intro
sleep 2
screenshot Screenshot1.png
# Held: the game reads Up as held, so a tap could fall between frames.
xdotool keydown --window "$WIN" Up
sleep 1
xdotool keyup --window "$WIN" Up
screenshot Screenshot2.png
quit_from_game

KV_GAME=$KV_GAME2
start_game
click $START
skip_intro
# The sensors are looked at again every half second of game time.
sleep 2
screenshot Screenshot1.png
sleep 1
screenshot Screenshot2.png
quit_from_game
echo "radar sessions done"
'
