#!/usr/bin/env bash
# Savegames in the real executable under a virtual X server. The first copy
# holds two savegames written by hand: slot 1 the sample world with the
# Kestrel beside the Kessel Rig, slot 2 the same cut before the map's end
# line. The main menu's load window (a screenshot of both titles), slot 2
# (refused: a message box says so, and the menu stays), the load window again and slot 1 (a screenshot
# of the loaded world), then quit. The second copy, with DebugFuncs 1, starts
# a new game, skips the intro and takes two screenshots of F2's overlay.
# Usage: LoadSessionTest.sh <kelvarine> <game folder> <debug game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START LOAD SLOT1 SLOT2 AWAY

SAVE="$(dirname "$0")/fixtures/savegame-beside-the-rig.ini"
mkdir -p "$GAME/Data/Savegames"
cp "$SAVE" "$GAME/Data/Savegames/savegame1.ini"
sed '/^\[\/MAP\]/,$d' "$SAVE" > "$GAME/Data/Savegames/savegame2.ini"
if grep -q '^\[/MAP\]' "$GAME/Data/Savegames/savegame2.ini" || ! grep -q '^\[/MAP\]' "$GAME/Data/Savegames/savegame1.ini"; then
    echo "FAIL: the savegames were not written"
    exit 1
fi

in_display '

start_game
# The load window open before anything else is clicked: a frame that reads
# two clicks reads them where the pointer is last, and a click on the load
# button was lost once on a busy machine, the window never opening.
press $LOAD
# The pointer off the slots, so that none is lit, in a frame drawn after.
xdotool mousemove --window "$WIN" $AWAY
frames 2
screenshot Screenshot1.png
click $SLOT2
wait_log "File not found or incomplete."
# The refusal is told in a message box; the menu stays behind it.
answer_box "WARNING: Can'"'"'t load Savegame. File not found or incomplete."
# The menu back in its frames, and the load window open, before the slot is
# clicked: on a busy machine a frame can outlast a click, and timed sleeps
# once left the whole savegame never loading.
frames 2
press $LOAD
click $SLOT1
wait_count "################## Game ##################" 1
sleep 2
screenshot Screenshot2.png
quit_from_game

KV_GAME=$KV_GAME2
sed -i "s/^DebugFuncs=.*/DebugFuncs=1/" "$KV_GAME/system.ini"
start_game
click $START
skip_intro
sleep 2
key F2
# A frame of a sanitized build on a busy machine can take a second: a later
# screenshot shows the overlay for sure.
sleep 2
screenshot Screenshot1.png
sleep 3
screenshot Screenshot2.png
quit_from_game
echo "load sessions done"
'
