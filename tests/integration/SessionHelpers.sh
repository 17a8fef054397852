# Shell functions of the whole-game sessions: the real executable in a virtual
# X server, driven by real key presses and clicks. Sourced inside xvfb-run,
# with KV_EXE and KV_GAME set; start_game sets PID and WIN.

# A line of the script's progress with the time, shown with a failure.
step() { echo "$(date +%T) $*"; }
fail() {
    echo "FAIL: $*"
    echo "---- log ----"
    cat "$KV_GAME/logfile.txt" 2>/dev/null
    kill "$PID" 2>/dev/null
    exit 1
}
# Waits up to a minute for a line in the log (a debug build with sanitizers starts slowly).
wait_log() {
    for _ in $(seq 1 600); do
        grep -qF -- "$1" "$KV_GAME/logfile.txt" 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for: $1"
        sleep 0.1
    done
    fail "no log line: $1"
}
count_log() { grep -cF -- "$1" "$KV_GAME/logfile.txt" 2>/dev/null; }
wait_count() {
    for _ in $(seq 1 600); do
        [ "$(count_log "$1")" -ge "$2" ] && return 0
        kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for: $1 x$2"
        sleep 0.1
    done
    fail "fewer than $2 log lines: $1"
}
# Waits for a whole log line of exactly n "#" (a state's closing line).
wait_hashes() {
    for _ in $(seq 1 600); do
        grep -qE "^#{$1}"$'\r'"?\$" "$KV_GAME/logfile.txt" 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for a line of $1 #"
        sleep 0.1
    done
    fail "no line of $1 #"
}
# The name the game's next screenshot takes: the first free number.
next_shot_name() {
    local i=1
    while [ -e "$KV_GAME/Screenshot$i.png" ]; do i=$((i + 1)); done
    echo "Screenshot$i.png"
}
# Frame boundaries the script can wait for, n of them: F12 is read at the end
# of a frame, after every event sent before it, and its screenshot is deleted
# at once (the next screenshot takes its name again). Once n have been
# written the game has run n - 1 whole frames on the events sent before:
# with 2, a click has been read by the buttons and acted on in the frame
# after it, which drew the result (a window it opened takes the next click).
# Waiting for frames instead of sleeping keeps a session in step with a game
# that draws a frame a second on a busy machine.
frames() { # n
    local name
    for _ in $(seq 1 "$1"); do
        name=$(next_shot_name)
        frames_keep 1
        rm -f "$KV_GAME/$name"
    done
}
# Frame boundaries as above whose screenshots stay.
frames_keep() { # n
    local n
    for _ in $(seq 1 "$1"); do
        n=$(($(count_log "Screenshot saved: ") + 1))
        xdotool key --window "$WIN" F12
        wait_count "Screenshot saved: " "$n"
    done
}
# The Python of the screenshot checks: png_rows(path, last=None) reads a
# screenshot as the game writes them (8 bits, RGB or RGBA, not interlaced)
# and answers its width, its height, its bytes per pixel and its rows, the
# first `last` of them (all by default), each a bytearray of pixels.
png_rows_source() {
    cat <<'PY'
import struct, sys, zlib
def png_rows(path, last=None):
    data = open(path, "rb").read()
    pos, idat = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if depth != 8 or colour not in (2, 6):
        sys.exit("unexpected PNG format")
    bpp = 4 if colour == 6 else 3
    stride = width * bpp
    raw = zlib.decompress(b"".join(idat))
    prev, rows = bytearray(stride), []
    for y in range(height if last is None else min(height, last)):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                if kind == 1: line[i] = (line[i] + a) & 255
                elif kind == 2: line[i] = (line[i] + b) & 255
                elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows
PY
}
# A screenshot check in Python, read from standard input, with png_rows
# defined; the arguments are its sys.argv[1:].
png_python() { # args
    python3 -c "$(png_rows_source)
$(cat)" "$@"
}
# The number of rows of a screenshot's box (display pixels, x1 and y1
# excluded) holding a pixel that passes a test on r, g and b, a Python
# expression such as "b > 170 and r > 90".
lit_rows() { # file x0 y0 x1 y1 test
    png_python "$@" <<'PY'
path, x0, y0, x1, y1, test = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
width, height, bpp, rows = png_rows(path, y1)
check = eval("lambda r, g, b: " + test)
print(sum(1 for line in rows[max(0, y0):]
          if any(check(*line[x * bpp:x * bpp + 3]) for x in range(max(0, x0), min(width, x1)))))
PY
}
# The number of pixels of a screenshot's box (x1 and y1 excluded) that pass
# a test on r, g and b (see lit_rows), leaving out the pixels of any further
# boxes given after it.
lit_pixels() { # file test x0 y0 x1 y1 [x0 y0 x1 y1]...
    png_python "$@" <<'PY'
path, test, box = sys.argv[1], sys.argv[2], list(map(int, sys.argv[3:]))
x0, y0, x1, y1 = box[:4]
left_out = [box[i:i + 4] for i in range(4, len(box) - 3, 4)]
width, height, bpp, rows = png_rows(path, y1)
check = eval("lambda r, g, b: " + test)
count = 0
for y in range(max(0, y0), min(height, y1)):
    line = rows[y]
    for x in range(max(0, x0), min(width, x1)):
        if any(a <= x < c and b <= y < d for a, b, c, d in left_out):
            continue
        if check(*line[x * bpp:x * bpp + 3]):
            count += 1
print(count)
PY
}
# Passes when a screenshot has at least n pixels that pass the test in the
# boxes given (see lit_pixels); the file comes last.
pixels_at_least() { # n test x0 y0 x1 y1 [x0 y0 x1 y1]... file
    local pixels
    pixels=$(lit_pixels "${!#}" "$2" "${@:3:$#-3}") || return 1
    echo "$pixels pixels"
    [ "$pixels" -ge "$1" ]
}
# F12 until a check passes on the screenshot: `command... <path>` exits 0.
# A pause comes before each try; the shot that passes keeps its name (the
# next free one when this starts), the others are deleted. The game's clock
# runs on the wall clock (a frame's step is its length, and a screenshot's
# own frame does not count), so the pauses give it time to act: a fast
# machine takes its shots before much has happened, a busy one only takes
# more tries. Fails after the given number of tries, with the check's
# output of every try and its time: what a run that failed somewhere else
# saw, and when.
shot_until_passes() { # tries pause command...
    local name out tried="" tries=$1 pause=$2
    shift 2
    name=$(next_shot_name)
    for _ in $(seq 1 "$tries"); do
        sleep "$pause"
        frames_keep 1
        out=$("$@" "$KV_GAME/$name") && return 0
        tried+="$(date +%T) ${out//$'\n'/ }"$'\n'
        # With KV_SESSION_KEEP the tries that failed stay for a look, numbered.
        [ -z "${KV_SESSION_KEEP:-}" ] || mv -f "$KV_GAME/$name" "$KV_GAME/failed-$(date +%s%N)-$name"
        rm -f "$KV_GAME/$name"
    done
    fail "no screenshot passed ($*) after $tries tries (last: $out); by try:
$tried"
}
# Passes when a screenshot's box has at least n lit rows (see lit_rows).
rows_at_least() { # n x0 y0 x1 y1 test file
    local rows
    rows=$(lit_rows "$7" "$2" "$3" "$4" "$5" "$6") || return 1
    echo "$rows rows"
    [ "$rows" -ge "$1" ]
}
# F12 until a screenshot's box has at least n lit rows.
shot_until() { # tries pause n x0 y0 x1 y1 test
    shot_until_passes "$1" "$2" rows_at_least "${@:3}"
}
# A press of a button that acts while it is held (More, Less, the dry
# dock's): held until a frame has seen it down, then released; the game acts
# at least once. A slow frame may let it act twice, as a player's press would.
hold_press() { # x y
    xdotool mousemove --window "$WIN" "$1" "$2"
    xdotool mousedown 1
    frames 1
    xdotool mouseup 1
    frames 2
}
# A key the game reads as held: down until a frame has seen it, then up;
# the game has acted on it and drawn the result when this returns.
hold_key() { # key
    xdotool keydown --window "$WIN" "$1"
    frames 1
    xdotool keyup --window "$WIN" "$1"
    frames 2
}
# A click that the game has acted on and drawn before the script goes on.
press() { # x y
    click "$1" "$2"
    frames 2
}
click() { # x y [button]
    xdotool mousemove --window "$WIN" $1 $2
    sleep 0.2
    xdotool mousedown "${3:-1}"
    sleep 0.15
    xdotool mouseup "${3:-1}"
    sleep 0.4
}
key() {
    xdotool key --window "$WIN" "$1"
    sleep 0.4
}
# F12, then waits up to half a minute for the screenshot's file (a frame of a
# sanitized build on a busy machine can take seconds).
screenshot() { # file name
    key F12
    for _ in $(seq 1 300); do
        [ -f "$KV_GAME/$1" ] && return 0
        sleep 0.1
    done
    fail "F12 took no screenshot $1"
}
# The Python of close requests as a window manager sends them
# (WM_DELETE_WINDOW): arguments the window, how many, and the pause between.
close_requests_source() {
    cat <<'PY'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
win, count, pause = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
ev = Event()
ev.xclient.type = 33
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
for n in range(count):
    if n:
        time.sleep(pause)
    x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
x.XCloseDisplay(d)
PY
}
# One close request, and a moment for the game to take it.
close_request() {
    python3 -c "$(close_requests_source)" "$WIN" 1 0
    sleep 0.5
}
# Close requests a pause apart from one process in the background (a helper
# started per request would take seconds of its own on a busy machine);
# CLOSER is that process.
start_closer() { # count pause
    python3 -c "$(close_requests_source)" "$WIN" "$1" "$2" &
    CLOSER=$!
}
# Starts the game in the game folder and waits for its main menu and window.
start_game() {
    cd "$KV_GAME" || fail "no game folder $KV_GAME"
    # A normal start and quit says nothing on standard error.
    "$KV_EXE" 2> "$KV_GAME/stderr.txt" &
    PID=$!
    wait_log "################## MainMenu ##################"
    WIN=""
    for _ in $(seq 1 100); do
        WIN=$(xdotool search --name "^Kelvarine\$" 2>/dev/null | head -1)
        [ -n "$WIN" ] && break
        sleep 0.1
    done
    [ -n "$WIN" ] || fail "no window called Kelvarine"
    sleep 1
}
# Waits up to half a minute for the game to end; fails unless its exit code is
# 0 and it wrote nothing on standard error.
wait_exit() {
    for _ in $(seq 1 300); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$PID" 2>/dev/null; then fail "the game did not end"; fi
    wait "$PID"
    local rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "---- standard error ----"
        cat "$KV_GAME/stderr.txt" 2>/dev/null
        fail "exit code $rc"
    fi
    if [ -s "$KV_GAME/stderr.txt" ]; then
        echo "---- standard error ----"
        cat "$KV_GAME/stderr.txt"
        fail "the game wrote on standard error"
    fi
}
# Escape in the game: the in-game menu, once its banner is logged and a
# frame of it drawn.
open_ingame_menu() {
    local n=$(($(count_log "################## IngameMenu ##################") + 1))
    key Escape
    wait_count "################## IngameMenu ##################" "$n"
    frames 1
}
# The platform's OK box the game opens over its window (a failed save, a
# refused load) with the text given: found by its title beside the game's
# window and answered with Return. An X server without the core fonts the
# platform's box needs cannot show one, and the game says the box's text on
# standard error instead: that line is taken as the box (and removed, so
# that the clean exit still means nothing else was said). Fails when neither
# comes, or the box stays.
answer_box() { # text
    local box="" said="[Kelvarine notify] $1"
    for _ in $(seq 1 300); do
        box=$(xdotool search --name "^Kelvarine\$" 2>/dev/null | grep -vx "$WIN" | head -1)
        [ -n "$box" ] && break
        if grep -qxF -- "$said" "$KV_GAME/stderr.txt" 2>/dev/null; then
            grep -vxF -- "$said" "$KV_GAME/stderr.txt" > "$KV_GAME/stderr.rest"
            cat "$KV_GAME/stderr.rest" > "$KV_GAME/stderr.txt"
            rm -f "$KV_GAME/stderr.rest"
            return 0
        fi
        kill -0 "$PID" 2>/dev/null || fail "the game ended while waiting for its message box"
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box saying: $1"
    sleep 0.5
    for _ in $(seq 1 50); do
        xdotool key --window "$box" Return 2>/dev/null
        sleep 0.2
        xdotool search --name "^Kelvarine\$" 2>/dev/null | grep -qx "$box" || return 0
    done
    fail "the message box stayed"
}
# In the game, a close request opens the in-game menu; there one asks and a
# second quits; then the game must end cleanly.
quit_from_game() {
    local n=$(($(count_log "################## IngameMenu ##################") + 1))
    close_request
    wait_count "################## IngameMenu ##################" "$n"
    close_request
    close_request
    wait_exit
}
# The intro of a new game: once its banner is logged, Escape skips it; then
# waits for its closing line and the game state after it.
skip_intro() {
    wait_log "################## Cutscene: intro ##################"
    sleep 0.5
    key Escape
    wait_hashes 43
    wait_count "################## Game ##################" 2
}
# The landing sessions' copy of the sample, before the game runs: the
# Kestrel's own block of the map, and nothing else, moves to KESTREL_X,
# KESTREL_Y (just south of the exchange's pad), nose north, and the game runs
# at a seventh of its usual speed. A frame moves the ship by its speed times
# the frame's length, and the engine's pull towards the wished speed grows
# with it too: a sanitized build on a busy machine, drawing a frame a second,
# would throw the ship far past the pad at the usual speed. Slowed down, a
# second's frame is a short step and the flight ends on the pad however the
# frames fall.
landing_copy() { # [game folder, $GAME without]
    local game=${1:-$GAME}
    set_ship "$game" fighter,kestrel "XPos=$KESTREL_X" "YPos=$KESTREL_Y" Angle=0
    set_general "$game" GameSpeed=0.01
    welcome_until_escape "$game"
}
# The welcome card of a copy stays up for ten minutes instead of eight
# seconds, until the session's Escape: on a busy machine the presses of L and
# the frames waited for after them can outlast the card's own time, and an
# Escape after it would open the in-game menu instead.
welcome_until_escape() { # [game folder]
    sed_checked "${1:-$GAME}/Data/cutscenes.ini" "/^\[CUTSCENE=welcome\]/,/^\[\/CUTSCENE\]/s/^Wait 8000\$/Wait 600000/" \
        "^Wait 600000\$" "the welcome card was not lengthened"
}
# The trading sessions' landing copy: besides, a worn Kestrel (armour 150 of
# its 220, so that the dry dock has work) and a pilot rich enough for the
# shipyard's Kestrel (30,000).
trading_copy() { # [game folder]
    local game=${1:-$GAME}
    landing_copy "$game"
    set_ship "$game" fighter,kestrel Armor=150
    sed_checked "$game/Scenarios/first-light/first-light.ini" "/^Player=/,/^Player=End/s/^Wealth=.*/Wealth=30000/" \
        "^Wealth=30000\$" "the pilot's money was not set"
}
# Lines of one ship's block in a copy's map (from its Ship=kind,name line to
# Ship=End), each Key=value, before the game runs; the rest of the map stays.
# Fails unless the block then holds each line.
set_ship() { # game folder, kind,name, Key=value...
    local map="$1/Scenarios/first-light/first-light.ini" ship=$2 line
    shift 2
    for line in "$@"; do
        sed -i "/^Ship=$ship/,/^Ship=End/s/^${line%%=*}=.*/$line/" "$map"
        sed -n "/^Ship=$ship/,/^Ship=End/p" "$map" | grep -qxF -- "$line" || {
            echo "FAIL: the map's $ship has no line $line"
            exit 1
        }
    done
}
# Lines at the head of a copy's [GENERAL] game data, each Key=value, before
# the game runs; checked.
set_general() { # game folder, Key=value...
    local data="$1/Data/gamedata.ini" line
    shift
    for line in "$@"; do
        sed -i "0,/^\[GENERAL\]/s//[GENERAL]\n$line/" "$data"
        grep -qxF -- "$line" "$data" || {
            echo "FAIL: the game data has no line $line"
            exit 1
        }
    done
}
# An edit of a file in a copy, checked: sed_checked file sed-script grep-pattern what
sed_checked() {
    sed -i "$2" "$1"
    grep -q -- "$3" "$1" || {
        echo "FAIL: $4"
        exit 1
    }
}
# In the game on a landing copy, as a pilot flies it: a burst of Up with
# Down straight after, held until the Kestrel is seen at rest, then L with
# Down still held; again, each burst a little longer, until the exchange's
# welcome card begins. The game reads keys once a frame and moves the ship
# by each frame's length, so a burst timed by the wall clock carries the ship
# a distance that depends on how the frames fall (on a busy machine a frame
# can last seconds): bursts braked to rest one by one reach the zone whatever
# the frames' lengths, and a ship slow enough to land is seen, not assumed.
# The bursts stay short: above a speed of 1 the engine brakes only slowly
# when frames are short, and a ship pushed past it drifts for minutes; and
# the copy runs at a quarter of the landing copies' speed (see the session),
# else a frame of seconds would carry the ship past the zone in one step.
# The screenshot of the braked ship before the landing takes the name given.
fly_onto_pad_and_land() { # braked screenshot name
    local try
    for try in $(seq 1 16); do
        step "burst $try"
        burst_north $((try < 2 ? 8000 : 10000))
        brake_to_rest
        rm -f "$KV_GAME/$1"
        screenshot "$1"
        hold_key l
        xdotool keyup --window "$WIN" Down
        # The card's banner can come a few frames after the landing; a burst
        # started before it would fly in the hangar.
        for _ in 1 2 3 4; do
            frames 1
            [ "$(count_log "################## Cutscene: welcome ##################")" -ge 1 ] && return 0
        done
    done
    fail "the Kestrel did not land after $try bursts"
}
# Up held for at least the given time and until a frame has seen it, then
# Down (held on return): the engine's wish grows by each frame's length while
# Up is held, so on a busy machine the frames, not the time, end the burst.
burst_north() { # milliseconds
    local start
    start=$(date +%s%N)
    xdotool keydown --window "$WIN" Up
    frames 1
    while [ $((($(date +%s%N) - start) / 1000000)) -lt "$1" ]; do sleep 0.05; done
    xdotool keyup --window "$WIN" Up
    xdotool keydown --window "$WIN" Down
}
# Screenshots four seconds apart until two show the same position line: in
# four seconds the game moves a ship of speed 0.1 a whole unit at the
# session's game speed, which rewrites the line's last digit, so the Kestrel
# is then slow enough to land. Fails after 90 tries.
brake_to_rest() {
    local previous current out same
    previous=$(next_shot_name)
    frames_keep 1
    for _ in $(seq 1 90); do
        sleep 4
        current=$(next_shot_name)
        frames_keep 1
        if out=$(same_position_line "$KV_GAME/$previous" "$KV_GAME/$current"); then same=1; else same=0; fi
        rm -f "$KV_GAME/$previous"
        previous=$current
        if [ "$same" -eq 1 ]; then
            rm -f "$KV_GAME/$current"
            step "at rest ($out)"
            return 0
        fi
    done
    fail "the Kestrel did not come to rest (last: $out)"
}
# Passes when two screenshots show the same position line above the radar:
# the pixels of the font's colour in the box POSITION_LINE (x0 y0 x1 y1) are
# the same in both, give or take a few at the glyphs' edges, where a rock
# drifting behind the text shifts their blend. FONT is the colour (r g b).
same_position_line() { # first second
    png_python "$1" "$2" $POSITION_LINE $FONT <<'PY'
x0, y0, x1, y1, *font = map(int, sys.argv[3:10])
def glyphs(path):
    width, height, bpp, rows = png_rows(path, y1)
    return {(x, y) for y in range(max(0, y0), min(height, y1)) for x in range(max(0, x0), min(width, x1))
            if all(abs(c - f) <= 50 for c, f in zip(rows[y][x * bpp:x * bpp + 3], font))}
first, second = glyphs(sys.argv[1]), glyphs(sys.argv[2])
differ = len(first ^ second)
print(f"{len(first)} and {len(second)} font pixels, {differ} differ")
sys.exit(0 if differ <= 3 and min(len(first), len(second)) >= 40 else 1)
PY
}
# L pressed n times, as a pilot would until the ship is slow enough to land;
# with "welcome", no more once the exchange's welcome card has begun (the
# sessions allow many presses: on a busy machine the braking takes longer).
press_land() {
    for _ in $(seq 1 "$1"); do
        hold_key l
        sleep 1.5
        if [ "${2:-}" = welcome ] && [ "$(count_log "################## Cutscene: welcome ##################")" -ge 1 ]; then
            return 0
        fi
    done
}
# The exchange's welcome card at the first landing: once its banner is
# logged, Escape skips it; then waits for the game state after it.
skip_welcome() {
    wait_log "################## Cutscene: welcome ##################"
    sleep 1
    [ -z "${1:-}" ] || screenshot "$1"
    local n=$(($(count_log "################## Game ##################") + 1))
    key Escape
    wait_count "################## Game ##################" "$n"
    sleep 1
}
# Fails without the tools; then the environment of the game under a real X
# server (exported by the session scripts).
session_environment() {
    # A session that cannot run fails: a skip would let a test run pass without it.
    if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || ! command -v python3 >/dev/null; then
        echo "FAIL: xvfb-run, xdotool or python3 is missing (bash scripts/deps.sh installs them)"
        exit 1
    fi
    # The game opens a real window here, so the offscreen driver must not be forced.
    unset SDL_VIDEODRIVER
    export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
    # As in the in-process tests: no shader-cache thread for the exit leak check to race.
    export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
    # Under a real X server SDL also talks to D-Bus, whose library keeps a buffer
    # to the end; the shared suppressions cover the headless runs only.
    KV_SUPP=$(mktemp)
    cat "$(dirname "${BASH_SOURCE[0]}")/../lsan.supp" > "$KV_SUPP" 2>/dev/null
    echo "leak:libdbus-1.so" >> "$KV_SUPP"
    # intercept_tls_get_addr=0: as in the test programs (tests/HeadlessEnvironment.cpp),
    # the runtime misreads the GL driver's TLS block now and then and its exit check crashes.
    export LSAN_OPTIONS="suppressions=$KV_SUPP:print_suppressions=0:intercept_tls_get_addr=0"
    export KV_HELPERS
    KV_HELPERS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/SessionHelpers.sh"
}
# The copy's game draws at most 20 frames a second instead of the screen's 60,
# before it runs. A session waits for what it needs to see, a log line or a
# frame boundary, never for a count of frames in a time, and the game's clock
# follows the wall clock: the frames above 20 a second show nothing the
# session looks at and cost a sanitized build on a software GL driver a
# processor and more.
# system.ini has no sections, so the key may move to its end.
frame_cap() { # game folder
    sed_checked "$1/system.ini" '/^GfxFreq=/d;$a GfxFreq=20' '^GfxFreq=20$' "the frame rate of $1 was not capped"
}
# A session script's opening: the executable, one or two game folders and the
# targets file last. The targets' names are set here; the script exports those
# its session shell reads. Usage: session_open "$@"
session_open() {
    EXE=$1
    GAME=$2
    GAME2=
    [ $# -ge 4 ] && GAME2=$3
    # shellcheck disable=SC1090
    source "${!#}"
    session_environment
    # KV_SESSION_KEEP=folder keeps a copy of the game folders (screenshots, logs) for a look after the run.
    trap 'rm -f "$KV_SUPP"; [ -z "${KV_SESSION_KEEP:-}" ] || cp -r "$GAME" ${GAME2:+"$GAME2"} "$KV_SESSION_KEEP"/' EXIT
    frame_cap "$GAME"
    [ -z "$GAME2" ] || frame_cap "$GAME2"
    export KV_EXE=$EXE KV_GAME=$GAME KV_GAME2=$GAME2
}
# Runs a session's own steps, a bash script, in a virtual X server of the
# targets' size, with these helpers and unset names as errors; answers its
# exit code.
in_display() { # script
    xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c "set -u
source \"\$KV_HELPERS\"
$1"
}
# Deletes the blocks of a copy's data file that run from a line matching
# start to the next line matching end; fails with the message when a line
# matching check is left.
drop_blocks() { # file start end check message
    sed -i "/$2/,/$3/d" "$1"
    if grep -q -- "$4" "$1"; then
        echo "FAIL: $5"
        exit 1
    fi
}
# The copy's map without the ships and stations it draws by chance.
map_without_random() { # [game folder]
    drop_blocks "${1:-$GAME}/Scenarios/first-light/first-light.ini" '^Random=[A-Za-z]' '^Random=End' '^Random=' \
        "the map's Random blocks are still there"
}
# The copy's map without its raiders.
map_without_raiders() { # [game folder]
    drop_blocks "${1:-$GAME}/Scenarios/first-light/first-light.ini" '^Ship=fighter,raider' '^Ship=End' \
        '^Ship=fighter,raider' "the map's raiders are still there"
}
# The copy's raiders neither hunt nor drift: they stay where the map puts
# them, however long a busy machine makes the session (the map sets them
# drifting toward the Kestrel, and their guns would move and wear it).
still_raiders() { # [game folder]
    local map=${1:-$GAME}/Scenarios/first-light/first-light.ini
    sed -i '/^Ship=fighter,raider/,/^Ship=End/{s/^\(XSpeed\|YSpeed\|TurnSpeed\)=.*/\1=0/;s/^Ship=End$/HasAI=0\nShip=End/}' "$map"
    [ "$(grep -c "^HasAI=0\$" "$map")" -ge 2 ] && ! awk '/^Ship=fighter,raider/,/^Ship=End/' "$map" |
        grep -qE "^(XSpeed|YSpeed|TurnSpeed)=[^0]" || {
        echo "FAIL: the raiders were not stilled in the map"
        exit 1
    }
}
# The copy's shipyards build nothing: a hull every minute or two, most of
# the fighters Vanta, and on a busy machine a session lasts long enough in
# game time for a new raider to leave its pad and come for the Kestrel (then
# B picks it and its guns wear the hull), or for a new freighter to be taken
# for the Mule.
close_shipyards() { # [game folder]
    local stations=${1:-$GAME}/Data/stations.ini
    sed_checked "$stations" "s/^ShipCreationDelay=.*/ShipCreationDelay=0,0/" "^ShipCreationDelay=0,0\$" \
        "the shipyards were not closed"
    if grep "^ShipCreationDelay=" "$stations" | grep -qv "=0,0\$"; then
        echo "FAIL: a shipyard is still open"
        exit 1
    fi
}
# The copy's plasma bolts without their engine trail, before the game runs:
# the trail's blue glow, added over a green bolt, turns it the cyan white of
# the texts on the screen, which a screenshot check cannot tell apart.
bolt_without_trail() { # [game folder]
    local game=${1:-$GAME}
    sed -i '/^\[PROJTYPE=bolt\]/,/^\[\/PROJTYPE\]/{/^PENode=New/,/^PENode=End/d}' "$game/Data/weapons.ini"
    if sed -n '/^\[PROJTYPE=bolt\]/,/^\[\/PROJTYPE\]/p' "$game/Data/weapons.ini" | grep -q "^PENode="; then
        echo "FAIL: the bolt's trail is still there"
        exit 1
    fi
}
