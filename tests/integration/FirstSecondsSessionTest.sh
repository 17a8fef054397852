#!/usr/bin/env bash
# A new pilot's first seconds in the real executable under a virtual X
# server, on a copy whose bolts fly without their engine trail (see
# bolt_without_trail), whose raiders are stilled and which has neither the
# fighters the map scatters by chance nor shipyards building new ones (a
# busy machine's slow first seconds would otherwise let a raider reach, move
# or wreck the Kestrel before the instruments show): a new game with its
# intro skipped; screenshots until the greeting and the sector's name have
# faded from the middle of the view (the one that shows it clear is kept);
# then Space, the first key pressed, held until a screenshot shows bolts
# ahead of the Kestrel; then quit.
# Usage: FirstSecondsSessionTest.sh <kelvarine> <game folder> <targets.sh>
# The targets give MIDDLE and OWN_BOX (the view's middle and the Kestrel's
# box in it), AHEAD (the lane ahead of its nose), LINES (the lines over the
# radar), each "x0 y0 x1 y1" in display pixels, and FONT_TEST, the Python
# test of a text pixel.
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START MIDDLE OWN_BOX AHEAD LINES FONT_TEST

bolt_without_trail
still_raiders
map_without_random
close_shipyards

in_display '
# Passes on a screenshot whose middle holds at most a few pixels of text
# (stars share the texts colour, a line of text has hundreds), once the
# instruments are up: the lines over the radar written (a busy machine may
# take the first screenshot before the greeting and the instruments show).
middle_clear() { # file
    local pixels lines
    pixels=$(lit_pixels "$1" "$FONT_TEST" $MIDDLE $OWN_BOX) || return 1
    lines=$(lit_pixels "$1" "$FONT_TEST" $LINES) || return 1
    echo "$pixels text pixels in the middle, $lines over the radar"
    [ "$pixels" -le 40 ] && [ "$lines" -gt 200 ]
}
bolts_ahead() { # file
    pixels_at_least 20 "g >= 180 and g - r >= 40 and g >= b + 12" $AHEAD "$1"
}

start_game
click $START
skip_intro
shot_until_passes 60 0.5 middle_clear
xdotool keydown --window "$WIN" space
shot_until_passes 30 0.3 bolts_ahead
xdotool keyup --window "$WIN" space
quit_from_game
echo "first seconds session done"
'
