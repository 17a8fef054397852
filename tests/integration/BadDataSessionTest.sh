#!/usr/bin/env bash
# Data that multiplies ships and shots in the real executable under a virtual
# X server: a new game with its intro skipped, a minute of play once the ships
# have reached their limit, then a player asking to close until the game has
# quit: the in-game menu must come and the game end within ten seconds of the
# first request. A sanitized build on a busy machine draws a frame at the
# limits in a second or more and tears a world at the limits down in seconds:
# there the menu may take eight frames and the end thirty, a frame measured as
# the time F12 takes to give its screenshot (the fault this guards against
# left close requests unanswered for minutes).
# Usage: BadDataSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START

in_display '

start_game
click $START
skip_intro
wait_log "Limit reached: no more than "
# The minute of play the limits are for: every frame at a limit.
sleep 60
kill -0 "$PID" 2>/dev/null || fail "the game ended during play"
start=$(date +%s%N)
screenshot Screenshot1.png
frame=$((($(date +%s%N) - start) / 1000000))
menuAllowed=$((8 * frame > 10000 ? 8 * frame : 10000))
allowed=$((30 * frame > 10000 ? 30 * frame : 10000))
echo "a screenshot at the limits took ${frame} ms; the menu may take ${menuAllowed} ms, quitting ${allowed} ms"
# A close request every half second (the game frame opens the in-game menu,
# the menu asks, the next one quits) until the window is gone. The times of
# the menu and of the end are printed either way.
start=$(date +%s%N)
start_closer 240 0.5
menu=""
while kill -0 "$PID" 2>/dev/null; do
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ -z "$menu" ] && grep -qF "################## IngameMenu ##################" "$KV_GAME/logfile.txt" && menu=$elapsed
    [ "$elapsed" -le 90000 ] || fail "the game still ran ${elapsed} ms after the first close request"
    sleep 0.1
done
kill "$CLOSER" 2>/dev/null
wait "$CLOSER" 2>/dev/null
elapsed=$((($(date +%s%N) - start) / 1000000))
[ -z "$menu" ] && grep -qF "################## IngameMenu ##################" "$KV_GAME/logfile.txt" && menu=$elapsed
echo "the in-game menu ${menu} ms and the end ${elapsed} ms after the first close request"
[ -n "$menu" ] && [ "$menu" -le "$menuAllowed" ] || fail "the in-game menu came ${menu:-never} ms after the first close request, more than ${menuAllowed} ms"
[ "$elapsed" -le "$allowed" ] || fail "the game took ${elapsed} ms to quit, more than ${allowed} ms"
wait_exit
echo "bad data session done"
'
