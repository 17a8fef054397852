/*
 * Plays one scripted cutscene at a time. Start picks a row, remembers the viewport and switches
 * the game state; each Update then runs script lines from CurrentLine until one returns 0, moves
 * the camera shake on, and updates and draws the pictures and sounds. End undoes what the script
 * changed, returns to the earlier state and starts a queued cutscene. ParseCommand turns a line's
 * first word into a number, and ExecuteLine acts on it or passes it to the picture and sound
 * helpers. Lines that fail are logged and passed over, with Failures keeping track of them.
 */
#include "hud/Cutscene.h"

#include "audio/Music.h"
#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Input.h"
#include "world/CreationCaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

// In Current, LastEnded, Queued and AbortedIndex alike, -1 stands for no cutscene.
int32_t Cutscene::Current = -1;
int32_t Cutscene::LastEnded = -1;
int32_t Cutscene::CurrentLine = 0;
// The time at which the current line's turn began; Wait measures from it.
int32_t Cutscene::LineClock = 0;
Cutscene::ShakeState Cutscene::Shake;
int32_t Cutscene::Queued = -1;
// Which cutscene the player last broke off, and when. Start leaves both alone, so they outlive the
// start of the next one.
int32_t Cutscene::AbortedIndex = -1;
int32_t Cutscene::AbortedAt = 0;

namespace {

constexpr uint8_t kKeyEscape = 27;
// The shake's phase timer runs down by this much every frame, whatever the frame time.
constexpr float kShakeTimerStep = 14.428572f;
// However the shake is set, one frame advances its phase at most this often.
constexpr int kMaxShakeSteps = 1000;
// Music fades without a duration take this long.
constexpr int32_t kDefaultMusicFadeMs = 1500;
// Picture fades and moves without a duration take this long.
constexpr int32_t kDefaultGfxMs = 1000;

// The viewport a cutscene found when it started, in display pixels, so that
// restoring it gives back exactly what was there; the script may change it
// freely.
std::array<int32_t, 4> StartViewport{0, 0, 0, 0};

// A script that cannot progress must neither fill the log nor hold the
// player for ever. What the running cutscene knows of its failing lines:
struct ScriptFailures {
    // Frames of this run so far.
    int32_t Frame = 0;
    // Set by every error line of the line being executed.
    bool LineFailed = false;
    // The last error line written: by which script line, in which frame.
    int32_t ErrorLine = -1;
    // In the first frame this equals Frame - 1, but ErrorLine -1 matches no line, so a first error
    // is always written.
    int32_t ErrorFrame = 0;
    std::string ErrorText;
    // Once the script has run past its last line, that line runs again every frame.
    bool PastEnd = false;
};
// Belongs to one run: Start and Reset clear it.
ScriptFailures Failures;

// The script's command words, numbered from 1 in this order.
constexpr std::array<std::string_view, 43> kCommands = {"EndCutscene",
                                                        "Wait",
                                                        "FadeInMusic",
                                                        "FadeOutMusic",
                                                        "PlayMusic",
                                                        "StopMusic",
                                                        "DisplayGfx",
                                                        "GfxSetAlpha",
                                                        "GfxFadeAlpha",
                                                        "GfxStopAlphaFading",
                                                        "SetBGColor",
                                                        "GfxRemove",
                                                        "GfxSetAngle",
                                                        "GfxSetTurnSpeed",
                                                        "GfxKillAll",
                                                        "GfxSetTurnAcc",
                                                        "GfxSetXScale",
                                                        "GfxSetYScale",
                                                        "GfxSetXScaleSpeed",
                                                        "GfxSetYScaleSpeed",
                                                        "GfxSetXScaleAcc",
                                                        "GfxSetYScaleAcc",
                                                        "GfxSetPosition",
                                                        "GfxMoveToPosition",
                                                        "GfxStopMoving",
                                                        "GfxSetMovementAcc",
                                                        "PlaySfx",
                                                        "SfxRemove",
                                                        "SfxKillAll",
                                                        "SfxSetVolume",
                                                        "SfxFadeVolume",
                                                        "SfxStopVolumeFading",
                                                        "SfxSetPitch",
                                                        "SfxFadePitch",
                                                        "SfxStopPitchFading",
                                                        "SfxSetPan",
                                                        "SfxFadePan",
                                                        "SfxStopPanFading",
                                                        "GfxToFront",
                                                        "GfxToBack",
                                                        "SetViewport",
                                                        "CamShake",
                                                        "CamDontShake"};

// Must keep the order of kCommands, because ParseCommand returns the position there plus 1; a word
// added in only one of the two shifts every command after it. 0 is left out and means an unknown
// word. The last three names carry a suffix to stay apart from the functions of the same name.
enum Command : int32_t {
    EndCutscene = 1,
    Wait,
    FadeInMusic,
    FadeOutMusic,
    PlayMusic,
    StopMusic,
    DisplayGfx,
    GfxSetAlpha,
    GfxFadeAlpha,
    GfxStopAlphaFading,
    SetBGColor,
    GfxRemove,
    GfxSetAngle,
    GfxSetTurnSpeed,
    GfxKillAll,
    GfxSetTurnAcc,
    GfxSetXScale,
    GfxSetYScale,
    GfxSetXScaleSpeed,
    GfxSetYScaleSpeed,
    GfxSetXScaleAcc,
    GfxSetYScaleAcc,
    GfxSetPosition,
    GfxMoveToPosition,
    GfxStopMoving,
    GfxSetMovementAcc,
    PlaySfx,
    SfxRemove,
    SfxKillAll,
    SfxSetVolume,
    SfxFadeVolume,
    SfxStopVolumeFading,
    SfxSetPitch,
    SfxFadePitch,
    SfxStopPitchFading,
    SfxSetPan,
    SfxFadePan,
    SfxStopPanFading,
    GfxToFront,
    GfxToBack,
    SetViewportCommand,
    CamShakeCommand,
    CamDontShakeCommand,
};

// Tabs and other control characters count as blanks. The cast keeps characters above 127 from
// becoming negative, which would make them blanks too.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The command word's end: the first blank of the line.
size_t WordEnd(std::string_view line) {
    // Leading blanks are passed over first, so "  Wait 500" ends its word at 6. A line of blanks
    // gives its whole length.
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return end;
}

// Empty for a blank line, which then matches no command.
std::string_view CommandWord(std::string_view line) {
    const size_t end = WordEnd(line);
    size_t start = 0;
    while (start < end && IsBlank(line[start]))
        ++start;
    return line.substr(start, end - start);
}

// A missing argument reaches the conversion as an empty string; the same holds for IntArg.
float RealArg(const std::string& line, int32_t n) {
    return static_cast<float>(StrToReal(Cutscene::GetArg(line, n)));
}

int32_t IntArg(const std::string& line, int32_t n) {
    return StrToInt(Cutscene::GetArg(line, n));
}

void LogScriptError(const std::string& text) {
    ScriptFailures& f = Failures;
    // Set before the repeat test: Update must learn of the failure even when nothing is written.
    f.LineFailed = true;
    // The same error of the same line in the frame after it was written is
    // the line run again, not news: once per run.
    const bool repeated =
        f.ErrorLine == Cutscene::CurrentLine && f.ErrorFrame == f.Frame - 1 && f.ErrorText == text;
    // Updated for repeats as well, so that the run goes on: an error in frames 10, 11 and 12 is
    // written in 10 only, while one that pauses in 11 is written again in 12.
    f.ErrorLine = Cutscene::CurrentLine;
    f.ErrorFrame = f.Frame;
    if (repeated) return;
    f.ErrorText = text;
    // The row may be gone by now; the message then has an empty ID.
    const std::string id = Cutscene::HasRow(Cutscene::Current) ? Cutscene::TypeID(Cutscene::Current) : "";
    WriteLog("ERROR: Cutscene '" + id + "' - " + text);
}

void LogMissingEntity(const std::string& line, const char* kind, const std::string& id) {
    LogScriptError("Can't process line '" + line + "' - " + kind + "-Entitiy-ID '" + id +
                   "' does not or no more exist.");
}

// The song of a music ID, or -1 (logged) when no song has it.
int32_t SongOf(const std::string& line, const std::string& music, const char* action) {
    if (Music::TypeExists(music) == 1) return Music::GetTypeIndex(music);
    LogScriptError(std::string("Can't ") + action + " Music (Line '" + line + "') - Musictype '" + music +
                   "' not found.");
    return -1;
}

// The commands that name a picture entity first.
void RunGfxCommand(int32_t command, const std::string& line) {
    const std::string id = Cutscene::GetArg(line, 1);
    // Looked up anew for every line, since the entity may have been removed since the last one. An
    // unknown ID is logged and the line is given up; the script goes on.
    const std::shared_ptr<CutsceneGfx> gfx = CutsceneGfx::Find(id);
    if (!gfx) {
        LogMissingEntity(line, "Gfx", id);
        return;
    }
    switch (command) {
    case GfxSetAlpha:
        gfx->SetAlpha(RealArg(line, 2));
        break;
    case GfxFadeAlpha: {
        const float alpha = RealArg(line, 2);
        const int32_t ms = IntArg(line, 3);
        // A duration that reads as 0 becomes the default of 1000 ms, here and in
        // GfxMoveToPosition.
        gfx->FadeAlpha(alpha, ms == 0 ? kDefaultGfxMs : ms);
        break;
    }
    case GfxStopAlphaFading:
        gfx->StopAlphaFading();
        break;
    case GfxRemove:
        gfx->Remove(-1);
        break;
    case GfxSetAngle:
        gfx->SetAngle(RealArg(line, 2));
        break;
    case GfxSetTurnSpeed:
        gfx->SetTurnSpeed(RealArg(line, 2));
        break;
    case GfxSetTurnAcc:
        gfx->SetTurnAcc(RealArg(line, 2));
        break;
    case GfxSetXScale:
        gfx->SetXScale(RealArg(line, 2));
        break;
    case GfxSetYScale:
        gfx->SetYScale(RealArg(line, 2));
        break;
    case GfxSetXScaleSpeed:
        gfx->SetXScaleSpeed(RealArg(line, 2));
        break;
    case GfxSetYScaleSpeed:
        gfx->SetYScaleSpeed(RealArg(line, 2));
        break;
    case GfxSetXScaleAcc:
        gfx->SetXScaleAcc(RealArg(line, 2));
        break;
    case GfxSetYScaleAcc:
        gfx->SetYScaleAcc(RealArg(line, 2));
        break;
    case GfxSetPosition:
        gfx->SetPosition(RealArg(line, 2), RealArg(line, 3));
        break;
    case GfxMoveToPosition: {
        const float x = RealArg(line, 2), y = RealArg(line, 3);
        const int32_t ms = IntArg(line, 4);
        gfx->MoveToPosition(x, y, ms == 0 ? kDefaultGfxMs : ms);
        break;
    }
    case GfxStopMoving:
        gfx->StopMoving();
        break;
    case GfxSetMovementAcc:
        gfx->SetMovementAcc(RealArg(line, 2));
        break;
    case GfxToFront:
        gfx->ToFront(IntArg(line, 2));
        break;
    case GfxToBack:
        gfx->ToBack(IntArg(line, 2));
        break;
    default:
        break;
    }
}

// The commands that name a sound entity first.
void RunSfxCommand(int32_t command, const std::string& line) {
    // Works like RunGfxCommand with the sound entities, except that the fade times are passed on
    // as they are, 0 included.
    const std::string id = Cutscene::GetArg(line, 1);
    const std::shared_ptr<CutsceneSfx> sfx = CutsceneSfx::Find(id);
    if (!sfx) {
        LogMissingEntity(line, "Sfx", id);
        return;
    }
    switch (command) {
    case SfxRemove:
        sfx->Remove(-1);
        break;
    case SfxSetVolume:
        sfx->SetVolume(RealArg(line, 2));
        break;
    case SfxFadeVolume:
        sfx->FadeVolume(RealArg(line, 2), IntArg(line, 3));
        break;
    case SfxStopVolumeFading:
        sfx->StopVolumeFading();
        break;
    case SfxSetPitch:
        sfx->SetPitch(RealArg(line, 2));
        break;
    case SfxFadePitch:
        sfx->FadePitch(RealArg(line, 2), IntArg(line, 3));
        break;
    case SfxStopPitchFading:
        sfx->StopPitchFading();
        break;
    case SfxSetPan:
        sfx->SetPan(RealArg(line, 2));
        break;
    case SfxFadePan:
        sfx->FadePan(RealArg(line, 2), IntArg(line, 3));
        break;
    case SfxStopPanFading:
        sfx->StopPanFading();
        break;
    default:
        break;
    }
}

void DisplayGfxLine(const std::string& line) {
    const std::string resource = Cutscene::GetArg(line, 1);
    const std::string id = Cutscene::GetArg(line, 2);
    const std::string what =
        "Can't display Gfx-Ressource '" + resource + "', ID:'" + id + "' (Line '" + line + "') - ";
    // Resources are looked up among those of the running cutscene only.
    if (Cutscene::GfxResourceExists(Cutscene::Current, resource) == 0) {
        LogScriptError(what + "Gfx-Ressource not found.");
        return;
    }
    // Later commands find the picture by this ID alone, so a second one with the same ID is
    // refused, not swapped in.
    if (CutsceneGfx::Find(id)) {
        LogScriptError(what + "Gfx-Entitiy-ID currently in use.");
        return;
    }
    // Read as whole numbers, while GfxSetPosition also takes fractions.
    const int32_t x = IntArg(line, 3), y = IntArg(line, 4);
    CutsceneGfx::Create(Cutscene::GfxResourceIndex(Cutscene::Current, resource), id, static_cast<float>(x),
                        static_cast<float>(y));
}

// The same two tests as for pictures: the resource must belong to the running cutscene, and the ID
// must be free among the sounds. Picture IDs are looked up separately, so a sound may share one.
void PlaySfxLine(const std::string& line) {
    const std::string resource = Cutscene::GetArg(line, 1);
    const std::string id = Cutscene::GetArg(line, 2);
    const std::string what =
        "Can't play Sfx-Ressource '" + resource + "', ID:'" + id + "' (Line '" + line + "') - ";
    if (Cutscene::SfxResourceExists(Cutscene::Current, resource) == 0) {
        LogScriptError(what + "Sfx-Ressource not found.");
        return;
    }
    if (CutsceneSfx::Find(id)) {
        LogScriptError(what + "Sfx-Entitiy-ID currently in use.");
        return;
    }
    CutsceneSfx::Create(Cutscene::SfxResourceIndex(Cutscene::Current, resource), id, IntArg(line, 3));
}

void SetViewportLine(const std::string& line) {
    const double x = StrToReal(Cutscene::GetArg(line, 1)), y = StrToReal(Cutscene::GetArg(line, 2));
    const double w = StrToReal(Cutscene::GetArg(line, 3)), h = StrToReal(Cutscene::GetArg(line, 4));
    // Both buffers cleared, so nothing of the old picture shows outside the new viewport.
    for (int i = 0; i < 2; ++i) {
        Cls();
        Flip(1);
    }
    // The script gives the corner relative to the middle of the virtual screen: on a width of
    // 1280, x -640 is the left edge and x 0 the middle.
    SetVirtualViewport(Round(System.GfxVirtualWidth / 2 + x), Round(System.GfxVirtualHeight / 2 + y),
                       Round(w), Round(h));
}

// Brings any finite angle to 0 up to but not including 360: -30 gives 330. The last test is needed
// because a tiny negative angle plus 360 rounds to exactly 360 in a float.
float WrapDegrees(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0 : a;
}

} // namespace

// An index without a row is refused before anything changes, so a running cutscene goes on.
uint8_t Cutscene::Start(int32_t index) {
    // A queued index from before a data reset may name no cutscene any more.
    if (!HasRow(index)) return 0;
    // Ended first, so that its viewport is put back before the current one is remembered below.
    if (Current != -1) End();
    // CurrentLine is not set here: it begins at 0, and End and Reset return it to 0.
    Current = index;
    // Without this a Wait in the first line would measure from an old time.
    LineClock = Millisecs();
    Failures = {};
    GetViewport(StartViewport[0], StartViewport[1], StartViewport[2], StartViewport[3]);
    GameState::SetState(GameState::CutsceneState);
    return 1;
}

// Also the way out when the row has vanished, hence the HasRow test before the row is read.
uint8_t Cutscene::End() {
    if (Current == -1) return 0;
    if (HasRow(Current) && Types[static_cast<size_t>(Current)].AbortMusic == 1) Music::Stop();
    LastEnded = Current;
    // Cleared before the queued cutscene starts; Start would otherwise call End again.
    Current = -1;
    CurrentLine = 0;
    LineClock = 0;
    // From here to SetViewport everything a script may have changed is undone: shake, background
    // colour, pictures, sounds and viewport.
    CamDontShake();
    SetClsColor(0, 0, 0);
    CutsceneGfx::KillAll();
    CutsceneSfx::KillAll();
    SetViewport(StartViewport[0], StartViewport[1], StartViewport[2], StartViewport[3]);
    // Before the queued start, which switches to the cutscene state again.
    GameState::SetState(PreviousGameState);
    if (Queued != -1) {
        // Emptied after the start, so an index that Start refuses does not stay queued either.
        Start(Queued);
        SetQueued(-1);
    }
    return 1;
}

int32_t Cutscene::GetQueued() {
    return Queued;
}

uint8_t Cutscene::SetQueued(int32_t index) {
    Queued = index;
    return 1;
}

// True for one second after the abort: broken off at 5000, it holds up to 5999. The difference is
// taken in 64 bits, and a clock that has jumped back gives false.
bool Cutscene::AbortedJustNow(int32_t index) {
    if (index < 0 || index != AbortedIndex) return false;
    const int64_t since = int64_t{Millisecs()} - AbortedAt;
    return since >= 0 && since < 1000;
}

// Returns 0 only when nothing is running; a frame in which the cutscene ends still counts as 1.
uint8_t Cutscene::Update() {
    if (Current == -1) return 0;
    if (!HasRow(Current)) return End();
    const CutsceneRow& row = Types[static_cast<size_t>(Current)];
    // A close request is never taken here: it ends an abortable cutscene
    // and goes on to the state that follows, which answers it (no queued
    // cutscene comes between); behind one the player may not abort it waits.
    const bool closeRequest = HasCloseRequest();
    if (row.Abortable == 1 && (GetKeyHit(kKeyEscape) != 0 || closeRequest)) {
        // Taken off, so that the state after the cutscene does not react to the same key press.
        SetKeyHit(kKeyEscape, 0);
        // Noted before End, which clears Current.
        AbortedIndex = Current;
        AbortedAt = Millisecs();
        if (closeRequest) SetQueued(-1);
        return End();
    }

    const int32_t lines = static_cast<int32_t>(row.Script.size());
    // Nothing to play: the cutscene is over at once.
    if (lines == 0) return End();
    // Keeps the index valid should the script be shorter than the line reached.
    CurrentLine = std::clamp(CurrentLine, 0, lines - 1);
    ScriptFailures& f = Failures;
    f.Frame += 1;
    // The pictures the script shows are held to the frame's budget too.
    CreationCaps::StartFrame();
    // One frame runs as many lines as complete: of DisplayGfx, PlaySfx and Wait 500 the first two
    // take effect together and the Wait holds the rest back.
    for (;;) {
        f.LineFailed = false;
        const uint8_t done = ExecuteLine(row.Script[static_cast<size_t>(CurrentLine)]);
        // Past the end the last line runs again every frame until something
        // ends the cutscene. When it fails there, it fails for good (every
        // line either completes, failed or not, or blocks without failing):
        // the script can go no further and ends as EndCutscene ends it, also
        // where the player may not abort it.
        if (f.LineFailed && f.PastEnd) return End();
        // Either Wait is still holding or EndCutscene has run. After the latter the loop must not
        // go on, because CurrentLine no longer belongs to row's script.
        if (done != 1) break;
        // The next line's turn begins here, so a Wait counts from the end of the line before it,
        // not from the start of the cutscene.
        LineClock = Millisecs();
        if (++CurrentLine > lines - 1) {
            CurrentLine = lines - 1;
            f.PastEnd = true;
            break;
        }
    }

    ShakeState& s = Shake;
    if (s.Strength != 0) {
        // Fades by division: with SlowDown 0.1 and fTimeMult 1 a strength of 11 becomes 10, and at
        // 1 or less the shake stops. With SlowDown 0 it does not fade and lasts until something
        // stops it.
        s.Strength = s.Strength / (s.SlowDown * fTimeMult + 1);
        if (std::abs(s.Strength) <= s.SlowDown * 10 || !std::isfinite(s.Strength)) CamDontShake();
        s.PhaseTimer -= kShakeTimerStep;
        // Each step moves the phase on and refills the timer. With Delay 5, no random part and a
        // timer at 0, the frame takes it to about -14.43 and three steps bring it to 0.57. Only
        // the cap ends the loop when the delay is 0 or negative.
        for (int step = 0; s.PhaseTimer <= 0 && step < kMaxShakeSteps; ++step) {
            const float r = Rnd(-s.DelayRandom, s.DelayRandom);
            s.Phase += s.PhaseAdd * fTimeMult;
            s.PhaseTimer += s.Delay + r;
        }
        s.Phase = WrapDegrees(s.Phase);
        // Both offsets follow the cosine: the picture shakes along a straight line.
        const double c = std::cos(s.Phase * M_PI / 180.0);
        s.OffsetX = static_cast<float>(s.XFactor * s.Strength * c);
        s.OffsetY = static_cast<float>(s.YFactor * s.Strength * c);
    }
    // Outside the block above, so that it also covers a shake stopped by the script or by the
    // fading just done.
    if (s.Strength == 0) s.OffsetX = s.OffsetY = 0;

    // Update before drawing, so pictures created by this frame's lines are updated once before
    // they first appear.
    CutsceneGfx::UpdateAll();
    CutsceneGfx::DrawAll();
    CutsceneSfx::UpdateAll();
    return 1;
}

uint8_t Cutscene::CamShake(float strength, float slowDown, float delayRandom, float xFactor, float yFactor,
                           float phaseAdd, float delay) {
    // A weaker call does not lower a running shake: 3 during 8 leaves 8. The other values are
    // replaced in any case, while phase and timer run on.
    if (strength > Shake.Strength) Shake.Strength = strength;
    Shake.SlowDown = slowDown;
    Shake.DelayRandom = delayRandom;
    Shake.XFactor = xFactor;
    Shake.YFactor = yFactor;
    Shake.PhaseAdd = phaseAdd;
    Shake.Delay = delay;
    return 1;
}

// Also puts the general settings back in place of the values from the last CamShake. The offsets
// are left to Update, which zeroes them when it finds the strength at 0.
uint8_t Cutscene::CamDontShake() {
    Shake.Strength = Shake.Phase = Shake.PhaseTimer = 0;
    Shake.SlowDown = General.ShakeSlowDown;
    Shake.DelayRandom = General.CamShakeDelayRandom;
    Shake.XFactor = General.CamShakeXFactor;
    Shake.YFactor = General.CamShakeYFactor;
    Shake.PhaseAdd = General.CamShakePhaseAdd;
    Shake.Delay = General.CamShakeDelay;
    return 1;
}

// Upper and lower case are the same, so "wait" gives 2. An unknown word or a blank line gives 0.
int32_t Cutscene::ParseCommand(std::string_view line) {
    const std::string_view word = CommandWord(line);
    for (size_t i = 0; i < kCommands.size(); ++i)
        if (EqualsNoCase(kCommands[i], word)) return static_cast<int32_t>(i + 1);
    return 0;
}

// Arguments count from 1, and empty fields do not count: in "GfxFadeAlpha sky,,500" argument 2 is
// "500". An argument can therefore be left out only at the end. Asking for more than there are
// gives an empty string.
std::string Cutscene::GetArg(std::string_view line, int32_t n) {
    std::string_view rest = line.substr(WordEnd(line));
    int32_t found = 0;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string field = Trim(rest.substr(0, comma));
        if (!field.empty() && ++found == n) return field;
        if (comma == std::string_view::npos) return "";
        rest.remove_prefix(comma + 1);
    }
}

// Returns 1 when the script may go on to the next line and 0 when it may not. A line that fails
// also returns 1, so one bad line does not stop the script.
uint8_t Cutscene::ExecuteLine(const std::string& line) {
    const int32_t command = ParseCommand(line);
    switch (command) {
    case EndCutscene:
        End();
        // Not 1: End has already reset CurrentLine or started the queued cutscene, and Update must
        // not advance it.
        return 0;
    case Wait:
        // Strictly longer: Wait 500 is over once 501 ms have passed, and Wait 0 holds until the
        // clock has moved on.
        return int64_t{Millisecs()} - LineClock > IntArg(line, 1) ? 1 : 0;
    case FadeInMusic: {
        const int32_t song = SongOf(line, GetArg(line, 1), "fade in");
        const int32_t ms = IntArg(line, 2);
        if (song >= 0) Music::FadeIn(song, ms == 0 ? kDefaultMusicFadeMs : ms);
        return 1;
    }
    case FadeOutMusic: {
        const int32_t ms = IntArg(line, 1);
        Music::FadeOut(ms == 0 ? kDefaultMusicFadeMs : ms);
        return 1;
    }
    case PlayMusic: {
        const int32_t song = SongOf(line, GetArg(line, 1), "play");
        if (song >= 0) Music::Play(song);
        return 1;
    }
    case StopMusic:
        Music::Stop();
        return 1;
    case DisplayGfx:
        DisplayGfxLine(line);
        return 1;
    case SetBGColor:
        SetClsColor(IntArg(line, 1), IntArg(line, 2), IntArg(line, 3));
        return 1;
    case GfxKillAll:
        CutsceneGfx::KillAll();
        return 1;
    case PlaySfx:
        PlaySfxLine(line);
        return 1;
    case SfxKillAll:
        CutsceneSfx::KillAll();
        return 1;
    case SetViewportCommand:
        SetViewportLine(line);
        return 1;
    case CamShakeCommand:
        CamShake(RealArg(line, 1), RealArg(line, 2), RealArg(line, 3), RealArg(line, 4), RealArg(line, 5),
                 RealArg(line, 6), RealArg(line, 7));
        return 1;
    case CamDontShakeCommand:
        CamDontShake();
        return 1;
    case SfxRemove:
    case SfxSetVolume:
    case SfxFadeVolume:
    case SfxStopVolumeFading:
    case SfxSetPitch:
    case SfxFadePitch:
    case SfxStopPitchFading:
    case SfxSetPan:
    case SfxFadePan:
    case SfxStopPanFading:
        RunSfxCommand(command, line);
        return 1;
    // Blank lines arrive here too and are logged as errors.
    case 0:
        LogScriptError("Can't interpret line '" + line + "'");
        return 1;
    // Whatever has no case above is taken for a picture command, so a new command of another kind
    // needs its own case.
    default:
        RunGfxCommand(command, line);
        return 1;
    }
}

// Drops everything without the steps of End: no music stop, no change of viewport or game state,
// and the queued cutscene is forgotten instead of started.
void Cutscene::Reset() {
    Current = -1;
    LastEnded = -1;
    CurrentLine = 0;
    LineClock = 0;
    Queued = -1;
    AbortedIndex = -1;
    AbortedAt = 0;
    Failures = {};
    CutsceneGfx::KillAll();
    CutsceneSfx::KillAll();
    // Back to the values of the type itself, not to the general settings that CamDontShake loads.
    Shake = ShakeState{};
}
