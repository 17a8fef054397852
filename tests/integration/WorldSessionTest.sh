#!/usr/bin/env bash
# The first world in the real executable under a virtual X server: a new game
# with its intro skipped, screenshots with the middle sector's name, the ship
# sped up and turned by the
# arrows, Space and Tab, a second screenshot, F1's quick help,
# Escape into the in-game menu and back, then quit. A second game folder with
# DebugFuncs 1 takes a screenshot before and after F2, then waits for one
# with Backspace held that shows the sector map and for one after it is
# released that shows the world without it.
# Usage: WorldSessionTest.sh <kelvarine> <game folder> <debug game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START BACK MAP_CELLS

in_display '
# The pure blue pixels of a screenshot in each box of MAP_CELLS ("x0,y0,x1,y1
# ...", display pixels, x1 and y1 excluded), the colour of the counts on the
# sector map: "n n ...".
map_counts() { # file
    png_python "$1" "$MAP_CELLS" <<'"'"'PY'"'"'
boxes = [list(map(int, box.split(","))) for box in sys.argv[2].split()]
width, height, bpp, rows = png_rows(sys.argv[1], max(box[3] for box in boxes))
counts = []
for x0, y0, x1, y1 in boxes:
    n = 0
    for y in range(max(0, y0), min(height, y1)):
        for x in range(max(0, x0), min(width, x1)):
            r, g, b = rows[y][x * bpp:x * bpp + 3]
            n += b >= 200 and r < 80 and g < 80
    counts.append(n)
print(*counts)
PY
}
# Passes on a screenshot of the map: a count in every cell.
map_shown() { # file
    local counts n
    counts=$(map_counts "$1") || return 1
    echo "pure blue pixels by cell: $counts"
    for n in $counts; do [ "$n" -gt 5 ] || return 1; done
}
# Passes on a screenshot without the map: in every cell under a third of
# the pure blue pixels the map had there (HELD; the world has a few deep
# blue pixels of its own).
map_gone() { # file
    local counts held n i=0
    counts=$(map_counts "$1") || return 1
    echo "pure blue pixels by cell: $counts, held: $HELD"
    read -r -a held <<< "$HELD"
    for n in $counts; do
        [ $((n * 3)) -lt "${held[i]}" ] || return 1
        i=$((i + 1))
    done
}

start_game
click $START
skip_intro
# The view enters the middle sector, whose name then shows at full strength
# from 0.4 to 2.8 seconds of game time, and the game clock runs on the wall
# clock: eight shots (1 to 8) a third of a second apart from the log line on
# catch it, whether frames come fast or a second apart.
wait_log "Entering Sector: [3, 3]"
for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.3
    frames_keep 1
done
xdotool keydown --window "$WIN" Up
sleep 1
xdotool keyup --window "$WIN" Up
xdotool keydown --window "$WIN" Left
sleep 0.5
xdotool keyup --window "$WIN" Left
key space
key Tab
sleep 3
screenshot Screenshot9.png
key F1
sleep 1
screenshot Screenshot10.png
key Escape
wait_log "################## IngameMenu ##################"
click $BACK
wait_count "################## Game ##################" 3
sleep 0.5
quit_from_game

KV_GAME=$KV_GAME2
sed -i "s/^DebugFuncs=.*/DebugFuncs=1/" "$KV_GAME/system.ini"
start_game
click $START
skip_intro
sleep 2
screenshot Screenshot1.png
key F2
sleep 1
screenshot Screenshot2.png
# Backspace held shows the sector map over the world; released, it goes. A
# busy machine draws a frame or two behind the keys: screenshots until one
# shows the map (Screenshot3.png), then until one shows it gone
# (Screenshot4.png).
xdotool keydown --window "$WIN" BackSpace
shot_until_passes 40 0.5 map_shown
[ -f "$KV_GAME/Screenshot3.png" ] || fail "the map'"'"'s screenshot is not Screenshot3.png"
HELD=$(map_counts "$KV_GAME/Screenshot3.png") || fail "Screenshot3.png not counted"
xdotool keyup --window "$WIN" BackSpace
shot_until_passes 40 0.5 map_gone
quit_from_game
echo "world sessions done"
'
