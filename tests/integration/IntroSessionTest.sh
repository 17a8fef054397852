#!/usr/bin/env bash
# The intro of a new game in the real executable under a virtual X server:
# two screenshots while it plays, Escape, and a screenshot of the game after
# it; then a second game folder where the intro is left to end by itself.
# Usage: IntroSessionTest.sh <kelvarine> <game folder> <second game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

in_display '

start_game
click $START
wait_log "################## Cutscene: intro ##################"
sleep 2
screenshot Screenshot1.png
sleep 1.5
screenshot Screenshot2.png
key Escape
wait_hashes 43
wait_count "################## Game ##################" 2
sleep 1
screenshot Screenshot3.png
quit_from_game

KV_GAME=$KV_GAME2
start_game
click $START
wait_log "################## Cutscene: intro ##################"
wait_hashes 43
wait_count "################## Game ##################" 2
sleep 0.5
quit_from_game
echo "intro sessions done"
'
