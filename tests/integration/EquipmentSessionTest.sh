#!/usr/bin/env bash
# Outfitting in the real executable under a virtual X server, on the landing
# session's copy of the sample with the Kestrel at rest on the exchange's pad
# (the flight onto it is the landing session's): the Kestrel lands, Escape
# skips the welcome card, a click on the equipment button opens the outfitter
# (a screenshot: the hull with its markers, the slot boxes and the hold); the
# repair kit is dragged from its cell into the empty aft bay by a press, a few
# moves and a release (a screenshot); a second click on the button closes the
# window, a click on take-off puts the Kestrel back in space (a screenshot);
# then quit.
# Usage: EquipmentSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START EQUIP TAKE_OFF KIT BAY KESTREL_X KESTREL_Y

landing_copy

in_display '

start_game
click $START
skip_intro
press_land 16 welcome
skip_welcome
click $EQUIP
sleep 1.5
screenshot Screenshot1.png
# The drag as a hand makes it: press on the kit, move in steps, let go over the bay.
read -r kx ky <<< "$KIT"
read -r bx by <<< "$BAY"
xdotool mousemove --window "$WIN" "$kx" "$ky"
sleep 0.5
xdotool mousedown 1
sleep 0.8
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$WIN" $((kx + (bx - kx) * step / 5)) $((ky + (by - ky) * step / 5))
    sleep 0.4
done
sleep 0.5
xdotool mouseup 1
sleep 1
# Out of the way, so that no tooltip covers the bay or the cell.
xdotool mousemove --window "$WIN" 2 2
sleep 1
screenshot Screenshot2.png
click $EQUIP
sleep 1
click $TAKE_OFF
sleep 1.5
screenshot Screenshot3.png
quit_from_game
echo "equipment session done"
'
