#!/usr/bin/env bash
# A player's session with the real executable in a virtual X server: the
# options window and a volume change saved, a screenshot of the main menu, a
# new game, Escape into the in-game menu, back to the main menu, and two close
# requests that end the game, with nothing said on standard error.
# Usage: PlayerSessionTest.sh <kelvarine> <game folder> <targets.sh>
# The targets file gives the click points in window pixels as "x y".
set -uo pipefail
EXE=$1
GAME=$2
# shellcheck disable=SC1090
source "$3"
# A session that cannot run fails: a skip would let a test run pass without it.
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || ! command -v python3 >/dev/null; then
    echo "FAIL: xvfb-run, xdotool or python3 is missing (bash scripts/deps.sh installs them)"
    exit 1
fi
# The game opens a real window here, so the offscreen driver must not be forced.
unset SDL_VIDEODRIVER
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Under a real X server SDL also talks to D-Bus, whose library keeps a buffer
# to the end; the shared suppressions cover the headless runs only.
SUPP=$(mktemp)
trap 'rm -f "$SUPP"' EXIT
cat "$(dirname "$0")/../lsan.supp" > "$SUPP" 2>/dev/null
echo "leak:libdbus-1.so" >> "$SUPP"
export LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=0"
export KV_EXE=$EXE KV_GAME=$GAME OPTIONS START MUSIC_MINUS OPTIONS_SAVE TO_MENU TO_MENU_YES

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
fail() { echo "FAIL: $*"; echo "---- log ----"; cat "$KV_GAME/logfile.txt" 2>/dev/null; kill "$PID" 2>/dev/null; exit 1; }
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
click() { # x y [button]
    xdotool mousemove --window "$WIN" $1 $2; sleep 0.2
    xdotool mousedown "${3:-1}"; sleep 0.15; xdotool mouseup "${3:-1}"; sleep 0.4
}
key() { xdotool key --window "$WIN" "$1"; sleep 0.4; }
# A close request as a window manager sends it: WM_DELETE_WINDOW.
close_request() {
    python3 - "$WIN" <<PY
import ctypes, sys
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
win = int(sys.argv[1])
ev = Event()
ev.xclient.type = 33
ev.xclient.window = win
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
PY
    sleep 0.5
}

cd "$KV_GAME"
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

click $OPTIONS
click $MUSIC_MINUS 3
click $OPTIONS_SAVE
[ -f options.ini ] || fail "the options were not saved"
key F12
for _ in $(seq 1 50); do [ -f Screenshot1.png ] && break; sleep 0.1; done
[ -f Screenshot1.png ] || fail "F12 took no screenshot"

click $START
wait_log "################## Game ##################"
sleep 0.5
key Escape
wait_log "################## IngameMenu ##################"
click $TO_MENU
click $TO_MENU_YES
wait_count "################## MainMenu ##################" 2
sleep 1
close_request
close_request
for _ in $(seq 1 300); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$PID" 2>/dev/null; then fail "the game did not end after two close requests"; fi
wait "$PID"
RC=$?
[ "$RC" -eq 0 ] || fail "exit code $RC"
if [ -s "$KV_GAME/stderr.txt" ]; then
    echo "---- standard error ----"; cat "$KV_GAME/stderr.txt"
    fail "the game wrote on standard error"
fi
echo "session done"
'
