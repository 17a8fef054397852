#!/usr/bin/env bash
# The first world in the real executable under a virtual X server: a new game
# with its intro skipped, a screenshot with the middle sector's name, the ship
# sped up and turned by the
# arrows, Space and Tab, a second screenshot, F1's quick help,
# Escape into the in-game menu and back, then quit. A second game folder with
# DebugFuncs 1 takes a screenshot before and after F2.
# Usage: WorldSessionTest.sh <kelvarine> <game folder> <debug game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START BACK

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

start_game
click $START
skip_intro
# The view enters the middle sector, whose name shows for a few seconds.
wait_log "Entering Sector: [3, 3]"
sleep 1
screenshot Screenshot1.png
xdotool keydown --window "$WIN" Up
sleep 1
xdotool keyup --window "$WIN" Up
xdotool keydown --window "$WIN" Left
sleep 0.5
xdotool keyup --window "$WIN" Left
key space
key Tab
sleep 3
screenshot Screenshot2.png
key F1
sleep 1
screenshot Screenshot3.png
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
quit_from_game
echo "world sessions done"
'
