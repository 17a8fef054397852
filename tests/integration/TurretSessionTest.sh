#!/usr/bin/env bash
# The Mule's turret under the player's hand in the real executable under a
# virtual X server: a new game with its intro skipped (a screenshot of the
# Kestrel); Tab twice hands control to the Mule and on to its turret (a
# screenshot); W held for a frame picks its guns, then Left and Space held
# turn it and fire (screenshots while they are held, the first once the
# plasma bolts are in sight, the turret having charged). Then quit.
# Usage: TurretSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START BOLT_AREA OWN_BOX PANEL_BOX

# No random ships and no raiders: the only bolts are the turret's. Raiders
# in the turret's sight, even stilled ones, would have its gunner take up
# the guns before the pilot's Tab reaches it; the pilot then takes the guns
# already selected, and W, stepping through the groups, would step past them
# to none.
map_without_random
map_without_raiders

# Bolts green enough to be told from the screen's texts.
bolt_without_trail

# A key held for a frame of a sanitized build on a busy machine acts once:
# held keys repeat only after five seconds here.
set_general "$GAME" KeyTimedSensibility=5000

# At a third of the game's speed a slow frame of a sanitized build on a busy
# machine stays a short step: a bolt stays in sight round the turret for a
# frame or two instead of leaving the view in the frame it was fired, and a
# few seconds of Left held turn the turret part of a round, not round and
# round. (Slower still, the turret, which starts a game without power,
# would not have charged enough for more than a bolt now and then.)
set_general "$GAME" GameSpeed=0.023

# A bolt's pixel, as the test tells it (PlaySessionTest.cpp).
export BOLT="g >= 180 and g - r >= 40 and g >= b + 12"

in_display '

start_game
click $START
skip_intro
frames 2
screenshot Screenshot1.png
step "to the turret"
hold_key Tab
hold_key Tab
frames 2
screenshot Screenshot2.png
step "turning and firing"
hold_key w
xdotool keydown --window "$WIN" Left
xdotool keydown --window "$WIN" space
shot_until_passes 60 0.5 pixels_at_least 20 "$BOLT" $BOLT_AREA $OWN_BOX $PANEL_BOX
frames 2
screenshot Screenshot4.png
xdotool keyup --window "$WIN" space
xdotool keyup --window "$WIN" Left
quit_from_game
echo "turret session done"
'
