#!/usr/bin/env bash
# The raiders' attack in the real executable under a virtual X server: a new
# game with its intro skipped and the Kestrel left still; a screenshot at
# once, then screenshots until one shows a raider's hull and its bolts round
# the Kestrel (kept as Screenshot2.png). Then quit.
# Usage: RaiderSessionTest.sh <kelvarine> <game folder> <targets.sh>
# The targets give ROUND, the pixels round the Kestrel the test counts in
# ("cx cy rx ry skipx skipy bottom panelx panelbottom", see the test's
# Round), TEXT_BOXES, the boxes of the greeting texts the hulls are counted
# outside of ("x0 y0 x1 y1" after each other, x1 and y1 excluded), and
# BOLT_TEST and HULL_TEST, the Python tests of a bolt's and a fighter's
# hull's pixel.
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START ROUND TEXT_BOXES BOLT_TEST HULL_TEST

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
# Hulls that let a tenth of every hit through. A raider comes beside the
# Kestrel only in its attack runs, from 450 units in to 120 and out again;
# its bolts carry over a thousand units and its seeker missiles further, and
# on a busy machine the raiders, firing from far out as they closed in, had
# wrecked the Kestrel before their first run brought them beside it. Tougher,
# it lives through several runs, and the wait sees a raider beside it.
sed_checked "$GAME/Data/effects.ini" "s/^Hull=[0-9]*, Shield=/Hull=10, Shield=/" "^Hull=10, Shield=" \
    "the hulls were not toughened"
if grep "^Hull=[0-9]*, Shield=" "$GAME/Data/effects.ini" | grep -qv "^Hull=10, "; then
    echo "FAIL: a warhead still gets through hulls whole"
    exit 1
fi

# The game's clock follows the wall clock; a frame of a sanitized build on a
# busy machine can take a second, and at the usual speed the raiders then
# cover hundreds of units a frame and fly past the Kestrel. At a tenth of the
# speed a slow frame is a short step, and the fight (raiders in sight a
# couple of game seconds in, the still Kestrel wrecked a few seconds later)
# spreads over a minute of the wall's time, however the frames fall.
set_general "$GAME" GameSpeed=0.007

in_display '
# The counting of the screenshots, in one Python process for the whole
# session: a process started for each try costs a busy machine a second or
# more, and the raiders do not wait. A path in, a line out: "bolts hulls",
# the pixels of the screenshot round the Kestrel that pass BOLT_TEST, and
# those outside the text boxes that pass HULL_TEST, counted as the test
# counts them.
counter=$(cat <<'"'"'PY'"'"'
import collections
cx, cy, rx, ry, sx, sy, bottom, px, pb = map(int, sys.argv[1:10])
bolt, hull = [eval("lambda r, g, b: " + test) for test in sys.argv[10:12]]
texts = list(map(int, sys.argv[12:]))
texts = [texts[i:i + 4] for i in range(0, len(texts) - 3, 4)]
def cut(spans, a, b):  # spans without [a, b)
    if a >= b:
        return spans
    return [part for s, e in spans for part in ((s, min(e, a)), (max(s, b), e)) if part[0] < part[1]]
def counts(path):
    width, height, bpp, rows = png_rows(path, bottom)
    # The colours of the round counted, each colour then tested once; the
    # hulls outside the text boxes.
    colours, outside = collections.Counter(), collections.Counter()
    for y in range(max(0, cy - ry), min(height, bottom)):
        dy = (y - cy) / ry
        # The pixels of the row in the round are those with |x - cx| <= k,
        # as the test computes it: (x - cx) / rx squared grows with |x - cx|.
        def inside(d):
            return (d / rx) * (d / rx) + dy * dy <= 1
        k = int(rx * max(0.0, 1 - dy * dy) ** 0.5)
        while k >= 0 and not inside(k):
            k -= 1
        while inside(k + 1):
            k += 1
        spans = [(max(0, cx - rx, cx - k), min(width, cx + rx, cx + k + 1))]
        if abs(y - cy) < sy:
            spans = cut(spans, cx - sx + 1, cx + sx)
        if y < pb:
            spans = cut(spans, px, width)
        out = spans
        for x0, y0, x1, y1 in texts:
            if y0 <= y < y1:
                out = cut(out, x0, x1)
        for counter, parts in ((colours, spans), (outside, out)):
            for s, e in parts:
                if s < e:
                    part = rows[y][s * bpp:e * bpp]
                    counter.update(zip(part[0::bpp], part[1::bpp], part[2::bpp]))
    return [sum(n for colour, n in colours.items() if bolt(*colour)),
            sum(n for colour, n in outside.items() if hull(*colour))]
for line in sys.stdin:
    try:
        print(*counts(line.rstrip("\n")), flush=True)
    except (Exception, SystemExit) as error:
        print("unreadable:", error, flush=True)
PY
)
coproc COUNTER { python3 -c "$(png_rows_source)
$counter" $ROUND "$BOLT_TEST" "$HULL_TEST" $TEXT_BOXES; }
counter_pid=$COUNTER_PID
round_counts() { # file
    local line
    echo "$1" >&"${COUNTER[1]}"
    read -r -t 60 line <&"${COUNTER[0]}" || return 1
    echo "$line"
    [[ $line =~ ^[0-9]+\ [0-9]+$ ]]
}
# Passes on a screenshot with a raider beside the Kestrel, at least 30 hull
# pixels more than the first screenshot holds, and 20 pixels of bolts.
raider_and_bolts() { # file
    local counts bolts hulls
    counts=$(round_counts "$1") || { echo "$counts"; return 1; }
    read -r bolts hulls <<< "$counts"
    echo "$bolts bolt and $((hulls - FIRST_HULLS)) hull pixels"
    [ "$bolts" -ge 20 ] && [ $((hulls - FIRST_HULLS)) -ge 30 ]
}

start_game
click $START
skip_intro
screenshot Screenshot1.png
# The file is whole once the game has logged it.
wait_count "Screenshot saved: " 1
counts=$(round_counts "$KV_GAME/Screenshot1.png") || fail "Screenshot1.png not counted: $counts"
read -r _ FIRST_HULLS <<< "$counts"
step "waiting for the raiders"
# The raiders close in, fire and wreck the Kestrel within a minute of the
# wall; a raider and its bolts show together for some seconds of it, so the
# tries follow each other closely.
shot_until_passes 200 0.3 raider_and_bolts
[ -z "${COUNTER[1]:-}" ] || exec {COUNTER[1]}>&-
wait "$counter_pid"
quit_from_game
echo "raider session done"
'
