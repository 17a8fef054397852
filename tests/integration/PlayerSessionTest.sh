#!/usr/bin/env bash
# A player's session with the real executable in a virtual X server: the
# options window and a volume change saved, a screenshot of the main menu, a
# new game with its intro skipped, Escape into the in-game menu, back to the
# main menu, and two close requests that end the game, with nothing said on
# standard error.
# Usage: PlayerSessionTest.sh <kelvarine> <game folder> <targets.sh>
# The targets file gives the click points in window pixels as "x y".
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export OPTIONS START MUSIC_MINUS OPTIONS_SAVE TO_MENU TO_MENU_YES

in_display '
start_game

# The window stands before its buttons are clicked, and the save has been
# acted on before the file is looked for, however slowly the machine draws.
press $OPTIONS
click $MUSIC_MINUS 3
press $OPTIONS_SAVE
[ -f options.ini ] || fail "the options were not saved"
screenshot Screenshot1.png

click $START
skip_intro
sleep 0.5
key Escape
wait_log "################## IngameMenu ##################"
click $TO_MENU
click $TO_MENU_YES
wait_count "################## MainMenu ##################" 2
sleep 1
close_request
close_request
wait_exit
echo "session done"
'
