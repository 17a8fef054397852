#!/usr/bin/env bash
# The sectors' debug map in the real executable under a virtual X server, on
# a copy with the debug keys on, the sectors' demand and transfer clocks at
# half a second and no Vanta ships counted in the far sectors (no fights:
# only ship schedules move the populations): a new game with its intro
# skipped, Backspace held, a screenshot of the map and three more ten seconds
# apart (the game's clock runs slower than the wall's on a busy machine).
# Then quit.
# Usage: SectorMapSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

sed_checked "$GAME/system.ini" "s/^DebugFuncs=.*/DebugFuncs=1/" "^DebugFuncs=1" "the debug keys were not set"
set_general "$GAME" SectorSDSimDelay=500 SectorISTSimDelay=500
MAP="$GAME/Scenarios/first-light/first-light.ini"
drop_blocks "$MAP" '^FractionInfo=Vanta' '^FractionInfo=End' '^FractionInfo=Vanta' "the Vanta ships are still counted"

in_display '

start_game
click $START
skip_intro
xdotool keydown --window "$WIN" BackSpace
frames 2
screenshot Screenshot1.png
step "waiting for the schedules"
for n in 2 3 4; do
    sleep 10
    screenshot Screenshot$n.png
done
xdotool keyup --window "$WIN" BackSpace
quit_from_game
echo "sector map session done"
'
