#!/usr/bin/env bash
# Saving in the real executable under a virtual X server, on the landing copy
# with the Kestrel at rest on the exchange's pad: a new game with its intro
# skipped, Escape, the save window and slot 3; the save window opened again
# (a screenshot of its slots), closed; the load window and slot 3, then a
# screenshot of the loaded world. Then the Kestrel lands, Escape skips the
# welcome card (a screenshot of the hangar), and slot 4 is saved and loaded
# (a screenshot of the hangar the savegame comes back to). Then quit.
# Usage: SaveSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START SAVE LOAD SLOT3 SLOT4 AWAY KESTREL_X KESTREL_Y

landing_copy

in_display '
save_and_load() { # slot number, its place, screenshot of the save window or none
    open_ingame_menu
    step "saving"
    press $SAVE
    press $2
    wait_log "SaveGame(Data/Savegames/savegame$1.ini)"
    if [ -n "${3:-}" ]; then
        press $SAVE
        xdotool mousemove --window "$WIN" $AWAY
        frames 2
        screenshot "$3"
        key Escape
        frames 2
    fi
    step "loading"
    local games
    games=$(count_log "################## Game ##################")
    press $LOAD
    click $2
    wait_log "LoadGame(Data/Savegames/savegame$1.ini)"
    wait_count "################## Game ##################" $((games + 1))
    xdotool mousemove --window "$WIN" $AWAY
    frames 2
}

start_game
click $START
skip_intro
step "in space"
frames 2
save_and_load 3 "$SLOT3" Screenshot1.png
screenshot Screenshot2.png
step "landing"
press_land 16 welcome
skip_welcome
xdotool mousemove --window "$WIN" $AWAY
frames 2
screenshot Screenshot3.png
save_and_load 4 "$SLOT4"
screenshot Screenshot4.png
step "quitting"
quit_from_game
echo "save session done"
'
