#!/usr/bin/env bash
# The raiders' attack in the real executable under a virtual X server: a new
# game with its intro skipped and the Kestrel left still; a screenshot at
# once, then one ten seconds later and two more ten seconds apart (a frame
# of a sanitized build on a busy machine can take a second, and the game's
# clock then runs slower than the wall's). Then quit.
# Usage: RaiderSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

start_game
click $START
skip_intro
screenshot Screenshot1.png
step "waiting for the raiders"
for n in 2 3 4; do
    sleep 10
    screenshot Screenshot$n.png
done
quit_from_game
echo "raider session done"
'
