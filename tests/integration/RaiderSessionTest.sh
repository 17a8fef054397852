#!/usr/bin/env bash
# The raiders' attack in the real executable under a virtual X server: a new
# game with its intro skipped and the Kestrel left still; a screenshot at
# once, then one every two seconds while the raiders come. Then quit.
# Usage: RaiderSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

MAP="$GAME/Scenarios/first-light/first-light.ini"
# No ships or stations drawn by chance: a fighter of the rock field or a
# ship of a drawn outpost could be the raiders' nearer prey.
map_without_random
# A raider goes for the nearest ship it may attack. On the map the Mule,
# working 600 units from them, is nearer than the Kestrel (1,050): they would
# fight the Mule and its turret out of the Kestrel's sight. Here the Mule
# waits, still, far north (1,500 units from the Kestrel, beyond the raiders'
# search), and the Kestrel is their prey.
set_ship "$GAME" prospector,mule XPos=-150 YPos=-1500 XSpeed=0 YSpeed=0 HasAI=0
# Bolts green enough to be told from the screen's texts.
bolt_without_trail

# The game's clock follows the wall clock; a frame of a sanitized build on a
# busy machine can take a second, and at the usual speed the raiders then
# cover hundreds of units a frame and fly past the Kestrel. At a tenth of the
# speed a slow frame is a short step, and the fight (raiders in sight a
# couple of game seconds in, the still Kestrel wrecked a few seconds later)
# spreads over a minute of the wall's time, however the frames fall.
set_general "$GAME" GameSpeed=0.007

in_display '

start_game
click $START
skip_intro
screenshot Screenshot1.png
step "waiting for the raiders"
# Pacing, not waiting for an event: the game time between the shots is the
# wall time between them (a tenth of it), whatever the load. The raiders
# close in, fire and wreck the Kestrel within some twenty seconds of the
# wall, and a raider can be caught on one shot and its bolts on the next:
# a shot every two seconds catches both together.
for n in $(seq 2 31); do
    sleep 2
    screenshot Screenshot$n.png
done
quit_from_game
echo "raider session done"
'
