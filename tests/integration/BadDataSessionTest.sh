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

xvfb-run -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" bash -c '
set -u
source "$KV_HELPERS"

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
# the menu asks, the next one quits) until the window is gone, from one
# process: a helper started per request would take seconds of its own on a
# busy machine. The times of the menu and of the end are printed either way.
start=$(date +%s%N)
python3 - "$WIN" <<PY &
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
ev = Event()
ev.xclient.type = 33
ev.xclient.window = int(sys.argv[1])
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
for _ in range(240):
    x.XSendEvent(d, ev.xclient.window, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
    time.sleep(0.5)
PY
closer=$!
menu=""
while kill -0 "$PID" 2>/dev/null; do
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ -z "$menu" ] && grep -qF "################## IngameMenu ##################" "$KV_GAME/logfile.txt" && menu=$elapsed
    [ "$elapsed" -le 90000 ] || fail "the game still ran ${elapsed} ms after the first close request"
    sleep 0.1
done
kill "$closer" 2>/dev/null
wait "$closer" 2>/dev/null
elapsed=$((($(date +%s%N) - start) / 1000000))
[ -z "$menu" ] && grep -qF "################## IngameMenu ##################" "$KV_GAME/logfile.txt" && menu=$elapsed
echo "the in-game menu ${menu} ms and the end ${elapsed} ms after the first close request"
[ -n "$menu" ] && [ "$menu" -le "$menuAllowed" ] || fail "the in-game menu came ${menu:-never} ms after the first close request, more than ${menuAllowed} ms"
[ "$elapsed" -le "$allowed" ] || fail "the game took ${elapsed} ms to quit, more than ${allowed} ms"
wait_exit
echo "bad data session done"
'
