#!/usr/bin/env bash
# Landing in the real executable under a virtual X server: the map of this
# copy starts the Kestrel just south of the exchange's landing zone, nose
# north. Short bursts of Up, each braked to rest with Down, fly it onto the
# pad (a screenshot at rest), L lands it and the exchange's welcome card
# shows (a screenshot) until Escape gives the landing menu (a screenshot);
# in the hangar W and two seconds of Space and Up reach nothing; a click on
# the take-off button puts it back in space (two screenshots a second and a
# half apart: at rest, nothing flying), S switches the shield module on; L
# lands it again without a card (a screenshot); then quit.
# Usage: LandingSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START TAKE_OFF KESTREL_X KESTREL_Y POSITION_LINE FONT

landing_copy

in_display '

start_game
click $START
skip_intro
sleep 2
fly_onto_pad_and_land Screenshot1.png
# The exchange greets the first landing with its welcome card (a
# screenshot); Escape gives the hangar back (a screenshot of the landing menu).
skip_welcome Screenshot2.png
screenshot Screenshot3.png
xdotool key --window "$WIN" w
xdotool keydown --window "$WIN" space
xdotool keydown --window "$WIN" Up
sleep 2
xdotool keyup --window "$WIN" Up
xdotool keyup --window "$WIN" space
click $TAKE_OFF
sleep 1.5
screenshot Screenshot4.png
sleep 1.5
screenshot Screenshot5.png
xdotool keydown --window "$WIN" s
sleep 0.5
xdotool keyup --window "$WIN" s
sleep 1
# Down again on the pad it rests on: the hangar, and no second card.
press_land 2
sleep 1
screenshot Screenshot6.png
[ "$(count_log "################## Cutscene: welcome ##################")" -eq 1 ] ||
    fail "the welcome card showed again"
quit_from_game
echo "landing session done"
'
