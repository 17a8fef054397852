#!/usr/bin/env bash
# Trading in the real executable under a virtual X server, on the trading
# copy (the Kestrel at rest on the exchange's pad, worn, its pilot rich): it
# lands, Escape skips the welcome card (a screenshot of the hangar); the
# exchange (a screenshot of its window), More three times and the deal (a
# screenshot), Less twice and the deal (a screenshot); the dry dock (a
# screenshot) and its 5 button (a screenshot); the shipyard and its sign button (a screenshot of
# the new Kestrel's hangar); launch (a screenshot of space). Then quit.
# Usage: TradeSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START AWAY EXCHANGE MORE LESS DEAL DRY_DOCK FIVE SHIPYARD SIGN LAUNCH

trading_copy

in_display '
# A screenshot with the pointer off every button, so that none is lit.
shot_away() {
    xdotool mousemove --window "$WIN" $AWAY
    frames 2
    screenshot "$1"
}

start_game
click $START
skip_intro
step "landing"
press_land 16 welcome
skip_welcome
shot_away Screenshot1.png
step "trading"
press $EXCHANGE
shot_away Screenshot2.png
hold_press $MORE
hold_press $MORE
hold_press $MORE
press $DEAL
shot_away Screenshot3.png
hold_press $LESS
hold_press $LESS
press $DEAL
shot_away Screenshot4.png
step "repairing"
press $DRY_DOCK
shot_away Screenshot5.png
hold_press $FIVE
shot_away Screenshot6.png
step "buying a ship"
press $SHIPYARD
press $SIGN
shot_away Screenshot7.png
step "launching"
press $LAUNCH
shot_away Screenshot8.png
quit_from_game
echo "trade session done"
'
