#!/usr/bin/env bash
# The first world in the real executable under a virtual X server: a new game
# with its intro skipped, screenshots with the middle sector's name, the ship
# sped up and turned by the
# arrows, Space and Tab, a second screenshot, F1's quick help,
# Escape into the in-game menu and back, then quit. A second game folder with
# DebugFuncs 1 takes a screenshot before and after F2, then with Backspace
# held (the sector map) and released.
# Usage: WorldSessionTest.sh <kelvarine> <game folder> <debug game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START BACK

in_display '

start_game
click $START
skip_intro
# The view enters the middle sector, whose name then shows at full strength
# from 0.4 to 2.8 seconds of game time, and the game clock runs on the wall
# clock: eight shots (1 to 8) a third of a second apart from the log line on
# catch it, whether frames come fast or a second apart.
wait_log "Entering Sector: [3, 3]"
for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.3
    frames_keep 1
done
xdotool keydown --window "$WIN" Up
sleep 1
xdotool keyup --window "$WIN" Up
xdotool keydown --window "$WIN" Left
sleep 0.5
xdotool keyup --window "$WIN" Left
key space
key Tab
sleep 3
screenshot Screenshot9.png
key F1
sleep 1
screenshot Screenshot10.png
key Escape
wait_log "################## IngameMenu ##################"
click $BACK
wait_count "################## Game ##################" 3
sleep 0.5
quit_from_game

KV_GAME=$KV_GAME2
sed -i "s/^DebugFuncs=.*/DebugFuncs=1/" "$KV_GAME/system.ini"
start_game
click $START
skip_intro
sleep 2
screenshot Screenshot1.png
key F2
sleep 1
screenshot Screenshot2.png
# Backspace held shows the sector map over the world; released, it goes. A
# busy machine draws a frame or two behind the keys: three shots each way.
xdotool keydown --window "$WIN" BackSpace
for n in 3 4 5; do
    sleep 1
    screenshot Screenshot$n.png
done
xdotool keyup --window "$WIN" BackSpace
for n in 6 7 8; do
    sleep 1
    screenshot Screenshot$n.png
done
quit_from_game
echo "world sessions done"
'
