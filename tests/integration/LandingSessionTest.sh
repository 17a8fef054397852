#!/usr/bin/env bash
# Landing in the real executable under a virtual X server: the map of this
# copy starts the Kestrel just south of the exchange's landing zone, nose
# north. Short bursts of Up, each braked to rest with Down, fly it onto the
# pad (a screenshot at rest), L lands it and the exchange's welcome card
# shows (a screenshot) until Escape gives the landing menu (a screenshot);
# in the hangar W and eight seconds of Space and Up reach nothing; a click
# on the take-off button puts it back in space (two screenshots six seconds
# apart: at rest, nothing flying), S switches the shield module on; L lands
# it again without a card (a screenshot); then quit.
# Usage: LandingSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START TAKE_OFF KESTREL_X KESTREL_Y POSITION_LINE FONT

landing_copy
# A quarter of the landing copies' speed: on a busy machine a frame of the
# sanitized game lasts seconds, and at the usual copy's speed one frame of Up
# would carry the Kestrel past the zone. The waits in the hangar and after the
# take-off are four times as long, so a leftover wish for speed would carry
# it as far as before.
sed_checked "$GAME/Data/gamedata.ini" "s/^GameSpeed=0.01\$/GameSpeed=0.0025/" "^GameSpeed=0.0025\$" \
    "the game speed was not lowered"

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
sleep 8
xdotool keyup --window "$WIN" Up
xdotool keyup --window "$WIN" space
click $TAKE_OFF
sleep 1.5
screenshot Screenshot4.png
sleep 6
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
