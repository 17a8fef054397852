#!/usr/bin/env bash
# The target scanner and the weapon panel in the real executable under a
# virtual X server, on a copy of the sample without its random ships and
# stations, with its raiders stilled, the Mule away and the shipyards closed:
# a new game with its intro skipped, a
# screenshot with nothing selected; W and T held briefly (the game reads both
# as held), a screenshot with T's first hostile (the ore rock) in the scanner
# and a weapon group in the panel; W again, a screenshot with the next group;
# B, a screenshot with a raider beyond the view's right edge in the scanner;
# then quit.
# Usage: ScannerSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

map_without_random
# The raiders stay where the test measured the arrow's place, beyond the
# view's right edge. The Mule waits, still, far north: at work 600 units
# from the stilled raiders its turret breaks both up within some twenty
# seconds of game time, which a busy machine's session outlasts before B.
still_raiders
close_shipyards
set_ship "$GAME" prospector,mule XPos=-150 YPos=-1500 XSpeed=0 YSpeed=0 HasAI=0

# A key held long enough for a frame of a sanitized build on a busy machine
# acts once: the held keys repeat only after five seconds here.
set_general "$GAME" KeyTimedSensibility=5000

# The keys are held until a frame has seen them (hold_key): with six busy
# processes on two cores a frame can outlast a timed hold, and a key down
# and up between two frames is never seen held.
in_display '

start_game
click $START
skip_intro
sleep 1
screenshot Screenshot1.png
hold_key w
hold_key t
sleep 1
screenshot Screenshot2.png
hold_key w
sleep 1
screenshot Screenshot3.png
hold_key b
sleep 1
screenshot Screenshot4.png
quit_from_game
echo "scanner session done"
'
