#!/usr/bin/env bash
# The Mule trading on its own in the real executable under a virtual X
# server, on a copy with the ships' debug lines on and the Mule's pilot
# trading only: a new game with its intro skipped and the Kestrel left still.
# Screenshots until one shows the trade activity's "2" under the Mule (kept
# as Screenshot1.png), then until the Mule is near the exchange or gone from
# space, landed (kept as Screenshot2.png). Then quit.
# Usage: AIPilotSessionTest.sh <kelvarine> <game folder> <targets.sh>
set -uo pipefail
# shellcheck source=SessionHelpers.sh
source "$(dirname "$0")/SessionHelpers.sh"
session_open "$@"
export START DIGITS TEXT_DY EXCHANGE_PX EXCHANGE_PY RIG_PX RIG_PY NEAR HUD_TOP_RIGHT HUD_BOTTOM

sed_checked "$GAME/system.ini" "s/^DebugText=.*/DebugText=1/" "^DebugText=1" "the debug lines were not set"
MAP="$GAME/Scenarios/first-light/first-light.ini"
# Only trade (HasAI bit 1): no mining, collecting or patrolling; at rest
# north-east of the rig, nose west, the exchange the other station, all
# three in the Kestrel's view.
set_ship "$GAME" prospector,mule HasAI=2 "XPos=$MULE_X" "YPos=$MULE_Y" Angle=270 XSpeed=0 YSpeed=0
# The Kestrel still, off the Mule's way, the exchange, the rig and the Mule
# in its view.
set_ship "$GAME" fighter,kestrel "XPos=$KESTREL_X" "YPos=$KESTREL_Y"
# No raiders, no drawn ships or outposts: a raider would go for the Mule and
# a wreck leaves space too, and a drawn outpost would be a third station to
# trade with.
map_without_random
map_without_raiders
# The Mule without its turret: the turret sits at the Mule's centre and
# writes its own debug lines, in white, over the Mule's green ones.
sed -i '/^\[SHIPTYPE=prospector\]/,/^\[\/SHIPTYPE\]/{/^TurretNode=New/,/^TurretNode=End/d}' "$GAME/Data/ships.ini"
if sed -n '/^\[SHIPTYPE=prospector\]/,/^\[\/SHIPTYPE\]/p' "$GAME/Data/ships.ini" | grep -q "^TurretNode="; then
    echo "FAIL: the Mule still has its turret"
    exit 1
fi
# The shipyards closed: no freighter built at a station is taken for the Mule.
close_shipyards

# The game's clock runs on the wall clock and a frame moves the world by its
# length: a sanitized build on a busy machine draws a frame every second or
# more, and at the usual speed the Mule would cross a hundred units a frame
# and miss the pads. At a seventh of it a slow frame stays a short step.
set_general "$GAME" GameSpeed=0.01

in_display '

# Where the Mule shows in a screenshot, and the digit of its first debug
# line: prints "x y d" (display pixels of its centre; d the digit that fits
# the green line best, or ?), or "none" when no freighter shows. The Mule is
# the only freighter: its cargo pods, orange and blue, mark its centre. Its
# turret at the centre writes its own lines in white over the green ones:
# white pixels tell nothing.
mule_look() { # file
    png_python "$1" "$DIGITS" "$TEXT_DY" "$HUD_TOP_RIGHT $HUD_BOTTOM" <<'"'"'PY'"'"'
path, digits_file, text_dy = sys.argv[1], sys.argv[2], int(sys.argv[3])
hud = list(map(int, sys.argv[4].split()))
hud = [hud[i:i + 4] for i in range(0, len(hud), 4)]
width, height, bpp, rows = png_rows(path)
def px(x, y):
    if 0 <= x < width and 0 <= y < height:
        i = x * bpp
        return rows[y][i], rows[y][i + 1], rows[y][i + 2]
    return 0, 0, 0
# The instruments bars are orange too: what lies under them is not looked at.
in_hud = lambda x, y: any(b[0] <= x < b[2] and b[1] <= y < b[3] for b in hud)
orange = [(x, y) for y in range(height) for x in range(width)
          if abs(rows[y][x * bpp] - 200) <= 30 and abs(rows[y][x * bpp + 1] - 150) <= 30
          and abs(rows[y][x * bpp + 2] - 60) <= 35 and not in_hud(x, y)]
if len(orange) < 150:
    print("none")
    sys.exit(0)
mx = sorted(x for x, _ in orange)[len(orange) // 2]
my = sorted(y for _, y in orange)[len(orange) // 2]
pods = [(x, y) for y in range(max(0, my - 70), min(height, my + 70)) for x in range(max(0, mx - 70), min(width, mx + 70))
        if abs(rows[y][x * bpp] - 70) <= 30 and abs(rows[y][x * bpp + 1] - 130) <= 30 and abs(rows[y][x * bpp + 2] - 170) <= 30]
pods += [(x, y) for x, y in orange if abs(x - mx) < 70 and abs(y - my) < 70]
if len(pods) < 150:
    print("none")
    sys.exit(0)
cx = sum(x for x, _ in pods) // len(pods)
cy = sum(y for _, y in pods) // len(pods)
green = lambda p: p[1] >= 150 and p[0] <= 80 and p[2] <= 80
white = lambda p: min(p) >= 150
best, best_score = "?", None
for entry in open(digits_file).read().split("\n"):
    fields = entry.split()
    if len(fields) < 2:
        continue
    mask = set(tuple(map(int, f.split(","))) for f in fields[1:])
    x0, x1 = min(x for x, _ in mask) - 1, max(x for x, _ in mask) + 1
    y0, y1 = min(y for _, y in mask) - 1, max(y for _, y in mask) + 1
    for oy in range(cy + text_dy - 6, cy + text_dy + 7):
        for ox in range(cx - 6, cx + 7):
            wrong = right = 0
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    p = px(ox + x, oy + y)
                    if white(p):
                        continue
                    if green(p) != ((x, y) in mask):
                        wrong += 1
                    elif (x, y) in mask:
                        right += 1
            score = wrong - right
            if right * 2 >= len(mask) and (best_score is None or score < best_score):
                best, best_score = fields[0], score
print(cx, cy, best)
PY
}
# Whether the look saw the Mule within NEAR display pixels of x0, y0.
near() { # x0 y0
    [ "$look" != none ] && [ $(( (x - $1) * (x - $1) + (y - $2) * (y - $2) )) -le $((NEAR * NEAR)) ]
}
# The trade activity on the first debug line.
trading() { [ "$d" = 2 ]; }
# At the exchange, or gone from space after a look near either station:
# landed (gone from anywhere else could be out of the view).
at_exchange_or_landed() {
    if [ "$look" != none ]; then
        near "$EXCHANGE_PX" "$EXCHANGE_PY"
        return
    fi
    local look=$seen x y d
    read -r x y d <<< "$look"
    near "$EXCHANGE_PX" "$EXCHANGE_PY" || near "$RIG_PX" "$RIG_PY"
}
# F12 until mule_look gives what the check (a function of $look, $x, $y, $d
# and $seen, the look before) accepts; the shot that passes is kept as the
# named file. A short pause before each try gives the game time to act.
look_until() { # tries file check
    local name look=none seen x y d
    for _ in $(seq 1 "$1"); do
        seen=$look
        sleep 1
        name=$(next_shot_name)
        frames_keep 1
        look=$(mule_look "$KV_GAME/$name") || fail "cannot read $name"
        read -r x y d <<< "$look"
        step "$name: $look"
        if "$3"; then
            [ "$name" = "$2" ] || mv "$KV_GAME/$name" "$KV_GAME/$2"
            return 0
        fi
        [ -z "${KV_SESSION_KEEP:-}" ] || cp "$KV_GAME/$name" "$KV_GAME/try-$(date +%s%N).png"
        rm -f "$KV_GAME/$name"
    done
    fail "no screenshot passed $3 after $1 tries"
}

start_game
click $START
skip_intro
step "waiting for the Mule to trade"
# Its first run may take it to either station: a run to the exchange passes
# under the instruments and among the texts of the exchange, where its lines
# are read only now and then.
look_until 120 Screenshot1.png trading
step "waiting for the Mule at the exchange"
look_until 240 Screenshot2.png at_exchange_or_landed
quit_from_game
echo "trader session done"
'
