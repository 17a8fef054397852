#!/usr/bin/env bash
# The Mule's turret under the player's hand in the real executable under a
# virtual X server: a new game with its intro skipped (a screenshot of the
# Kestrel); Tab twice hands control to the Mule and on to its turret (a
# screenshot); W held for a frame picks its guns, then Left and Space held
# turn it and fire (a screenshot while they are held). Then quit.
# Usage: TurretSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

# No random ships and the raiders stilled: the only bolts are the turret's.
MAP="$GAME/Scenarios/first-light/first-light.ini"
sed -i '/^Random=[A-Za-z]/,/^Random=End/d' "$MAP"
if grep -q "^Random=" "$MAP"; then
    echo "FAIL: the map's Random blocks are still there"
    exit 1
fi
sed_checked "$MAP" '/^Ship=fighter,raider/,/^Ship=End/{s/^Ship=End$/HasAI=0\nShip=End/}' "^HasAI=0\$" \
    "the raiders were not stilled in the map"

# A key held for a frame of a sanitized build on a busy machine acts once:
# held keys repeat only after five seconds here.
sed_checked "$GAME/Data/gamedata.ini" "0,/^\[GENERAL\]/s//[GENERAL]\nKeyTimedSensibility=5000/" \
    "^KeyTimedSensibility=5000\$" "the key repeat was not set"

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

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
frames 4
screenshot Screenshot3.png
frames 2
screenshot Screenshot4.png
xdotool keyup --window "$WIN" space
xdotool keyup --window "$WIN" Left
quit_from_game
echo "turret session done"
'
