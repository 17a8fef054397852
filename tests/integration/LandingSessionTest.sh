#!/usr/bin/env bash
# Landing in the real executable under a virtual X server: the map of this
# copy starts the Kestrel just south of the exchange's landing zone, nose
# north. A burst of Up flies it onto the pad and Down brakes it there (a
# screenshot), L lands it (a screenshot of the landing menu); in the hangar W
# and two seconds of Space and Up reach nothing; a click on the take-off
# button puts it back in space (two screenshots a second and a half apart:
# at rest, nothing flying), S switches the shield module on; then quit.
# Usage: LandingSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START TAKE_OFF KESTREL_X KESTREL_Y

# The Kestrel's own block of the map, and nothing else, moves.
sed -i "/^Ship=fighter,kestrel/,/^Ship=End/{s/^XPos=.*/XPos=$KESTREL_X/;s/^YPos=.*/YPos=$KESTREL_Y/;s/^Angle=.*/Angle=0/}" \
    "$GAME/Scenarios/first-light/first-light.ini"
grep -q "^XPos=$KESTREL_X\$" "$GAME/Scenarios/first-light/first-light.ini" || {
    echo "FAIL: the Kestrel was not moved in the map"
    exit 1
}
# A seventh of the usual game speed. A frame moves the ship by its speed times
# the frame's length, and the engine's pull towards the wished speed grows with
# it too: a sanitized build on a busy machine, drawing a frame a second, would
# throw the ship far past the pad at the usual speed. Slowed down, a second's
# frame is a short step and the flight ends on the pad however the frames fall.
sed -i "0,/^\[GENERAL\]/s//[GENERAL]\nGameSpeed=0.01/" "$GAME/Data/gamedata.ini"
grep -q "^GameSpeed=0.01\$" "$GAME/Data/gamedata.ini" || {
    echo "FAIL: the game speed was not set"
    exit 1
}

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

start_game
click $START
skip_intro
sleep 2
# Held keys: the game reads Up and Down as held, so a tap could fall between
# frames. Two seconds of Up carry the Kestrel about thirty pixels at this game
# speed, into the zone, and braking takes a few seconds more; L is pressed a
# few times, as a pilot would until the ship is slow enough to land.
xdotool keydown --window "$WIN" Up
sleep 2
xdotool keyup --window "$WIN" Up
xdotool keydown --window "$WIN" Down
sleep 2.5
xdotool keyup --window "$WIN" Down
sleep 2
screenshot Screenshot1.png
for _ in 1 2 3 4; do
    xdotool keydown --window "$WIN" l
    sleep 0.2
    xdotool keyup --window "$WIN" l
    sleep 1.5
done
screenshot Screenshot2.png
xdotool key --window "$WIN" w
xdotool keydown --window "$WIN" space
xdotool keydown --window "$WIN" Up
sleep 2
xdotool keyup --window "$WIN" Up
xdotool keyup --window "$WIN" space
click $TAKE_OFF
sleep 1.5
screenshot Screenshot3.png
sleep 1.5
screenshot Screenshot4.png
xdotool keydown --window "$WIN" s
sleep 0.5
xdotool keyup --window "$WIN" s
sleep 1
quit_from_game
echo "landing session done"
'
