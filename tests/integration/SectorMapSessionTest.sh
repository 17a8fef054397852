#!/usr/bin/env bash
# The sectors' debug map in the real executable under a virtual X server, on
# a copy with the debug keys on, the sectors' demand and transfer clocks at
# half a second and no Vanta ships counted in the far sectors (no fights:
# only ship schedules move the populations): a new game with its intro
# skipped, Backspace held, a screenshot of the map, then screenshots until one
# shows a far sector's counts changed (kept as Screenshot2.png; the game's
# clock runs slower than the wall's on a busy machine, so the session waits
# for the sight, not for a time). Then quit.
# Usage: SectorMapSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START CELLS

sed_checked "$GAME/system.ini" "s/^DebugFuncs=.*/DebugFuncs=1/" "^DebugFuncs=1" "the debug keys were not set"
set_general "$GAME" SectorSDSimDelay=500 SectorISTSimDelay=500
MAP="$GAME/Scenarios/first-light/first-light.ini"
drop_blocks "$MAP" '^FractionInfo=Vanta' '^FractionInfo=End' '^FractionInfo=Vanta' "the Vanta ships are still counted"

in_display '

# How many far cells (CELLS: "x0,y0,x1,y1 ..." in display pixels, x1 and y1
# excluded) differ in at least 8 pixels of their pure blue counts between two
# screenshots.
cells_changed() { # first second
    png_python "$1" "$2" "$CELLS" <<'"'"'PY'"'"'
def pixels(path):
    width, height, bpp, rows = png_rows(path)
    def blue(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return False
        r, g, b = rows[y][x * bpp:x * bpp + 3]
        return b >= 200 and r < 80 and g < 80
    return blue
first, second = pixels(sys.argv[1]), pixels(sys.argv[2])
changed = 0
for box in sys.argv[3].split():
    x0, y0, x1, y1 = map(int, box.split(","))
    if sum(first(x, y) != second(x, y) for y in range(y0, y1) for x in range(x0, x1)) >= 8:
        changed += 1
print(changed)
PY
}

start_game
click $START
skip_intro
xdotool keydown --window "$WIN" BackSpace
frames 2
screenshot Screenshot1.png
step "waiting for the schedules to change a far sector"
# A short pause before each try gives the game time to act; a busy machine
# only takes more tries.
found=0
for _ in $(seq 1 90); do
    sleep 1
    name=$(next_shot_name)
    frames_keep 1
    n=$(cells_changed "$KV_GAME/Screenshot1.png" "$KV_GAME/$name") || fail "cannot read $name"
    step "$name: $n far cells changed"
    if [ "$n" -ge 1 ]; then
        [ "$name" = Screenshot2.png ] || mv "$KV_GAME/$name" "$KV_GAME/Screenshot2.png"
        found=1
        break
    fi
    rm -f "$KV_GAME/$name"
done
[ "$found" = 1 ] || fail "no far cell changed in 90 screenshots"
xdotool keyup --window "$WIN" BackSpace
quit_from_game
echo "sector map session done"
'
