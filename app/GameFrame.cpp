/*
 * Runs one frame of the running game: the debug keys first, then players, objects, effects,
 * cameras and sound, and last the text drawn over the picture before it is shown. Timed sections
 * add their milliseconds to the shared ProfileTimes, which the debug overlay prints and, depending
 * on DebugValue, clears. The debug keys work on the first player's ship and place new objects at
 * the world point under the mouse. Escape or a close request switches to the in-game menu before
 * anything is updated, so the world stands still in that frame.
 */
#include "app/GameFrame.h"

#include "app/GameStateHandlers.h"
#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Input.h"
#include "platform/Process.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <cmath>
#include <tuple>

std::shared_ptr<Player> DebugPlayer;
// Numbers for the names of debug ships. Each is raised before its ship is made, so a failed
// creation still uses up a number.
int32_t DebugShipCopyCount = 0, DebugShipCount = 0, DebugShipAICopyCount = 0;
// 0 shows the time sums since the overlay was last drawn, 1 shows averages per frame.
uint8_t DebugValue = 0;
int32_t ProfileAverageStartFrame = 0;
int32_t DebugValue2 = 0;
// Maps an overlay row to an accumulator index: row 0 shows index 3, row 4 shows index 0. Each
// index from 0 to 20 must appear once. The order puts the indented labels below the section they
// belong to, so index 0 and its parts follow index 6.
const std::array<int, 21> kProfileDisplayOrder{3,  4,  5,  6,  0, 13, 20, 14, 15, 16, 17,
                                               18, 12, 10, 11, 1, 2,  19, 7,  8,  9};

namespace {

constexpr uint8_t kGameKeyEscape = 27;

// Indexed by accumulator, not by overlay row. The position of a label must match the number passed
// to Timed, such as 5 for the players.
const std::array<std::string, 21> kProfileLabels{
    "  Ms Ship-Updates: ",
    "  Ms Ship-Ship-Collision: ",
    "  Ms Projectile-Ship-Collision: ",
    "Ms GUI-Updates: ",
    "Ms Draw Camera-Independent GUI: ",
    "Ms Player-Updates: ",
    "Ms GameObject.UpdateAll(): ",
    "Ms FxObject UpdateGlobal: ",
    "Ms Camera-Update & Rendering: ",
    "Ms Sound Update: ",
    "  Ms Projectile-Updates: ",
    "  Ms Commodity-Updates: ",
    "  Ms Station-Updates: ",
    "    Ms EquipSlotUpdates: ",
    "    Ms ProcessAI: ",
    "      Ms Main: ",
    "      Ms Fight: ",
    "      Ms ReEquip: ",
    "      Ms Trade: ",
    "  Ms Ship-Commodity-Collision: ",
    "    Ms Turrets & PE: ",
};

// Adds to the accumulator instead of setting it, so several calls with one index sum up until the
// overlay clears them. The index must be valid for ProfileTimes, as it is not checked here.
template <class F> void Timed(int index, F&& work) {
    const int32_t start = Millisecs();
    work();
    ProfileTimes[static_cast<size_t>(index)] += Millisecs() - start;
}

std::string Pair(int32_t a, int32_t b) {
    return std::to_string(a) + "/" + std::to_string(b);
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The world point under the virtual mouse, through the first camera whose
// screen rectangle holds it.
void WorldPointUnderMouse(float& x, float& y) {
    // 64 bits: camera rectangles come from map data and may be any integer.
    const int64_t mx = VirtualMouseX(), my = VirtualMouseY();
    // Stays 0 when no camera holds the mouse; the result is then the plain virtual mouse position.
    int64_t ox = 0, oy = 0;
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
        // Both edges count as inside: a camera at RenderX 0 with width 400 also holds x = 400.
        // Where two cameras share an edge or overlap, the one earlier in the list wins.
        if (!cam || mx < cam->RenderX || mx > int64_t{cam->RenderX} + cam->RenderWidth || my < cam->RenderY ||
            my > int64_t{cam->RenderY} + cam->RenderHeight)
            continue;
        ox = TruncToInt(cam->GetScreenOffsetX());
        oy = TruncToInt(cam->GetScreenOffsetY());
        break;
    }
    // With the mouse at 500 and a screen offset of 120 the world x is 380.
    x = static_cast<float>(mx - ox);
    y = static_cast<float>(my - oy);
}

// A copy of the debug ship at the world point, named after it with the tag
// and the count.
std::shared_ptr<Ship> CopyDebugShip(Ship& ship, float wx, float wy, const std::string& tag, int32_t count) {
    std::shared_ptr<Ship> copy = Ship::Create(0, 0, 0);
    if (!copy) return nullptr;
    // Position and name are set after the copying, so that it cannot overwrite them.
    ship.CopyShipTo(*copy);
    copy->XPos = wx;
    copy->YPos = wy;
    // The tag brings the opening bracket and this adds the closing one: " Copy(" with count 3
    // appends " Copy(3)".
    copy->Name += tag + std::to_string(count) + ")";
    return copy;
}

// The debug keys. Those acting on the player's ship do nothing without a
// player flying a ship of a known type; those that make objects of a type
// table do nothing while that table is empty.
void DebugKeys() {
    float wx = 0, wy = 0;
    WorldPointUnderMouse(wx, wy);
    if (Player::PlayerList.ItemCount > 0) DebugPlayer = Player::PlayerList.Items[0];
    std::shared_ptr<Ship> ship;
    if (DebugPlayer) ship = std::dynamic_pointer_cast<Ship>(DebugPlayer->ControlObject);
    // From here on a non-null ship has a type index that is a valid row, which the type switching
    // and Ship::Create below rely on.
    if (ship && !ShipTypes::HasRow(ship->TypeIndex)) ship.reset();
    const int32_t types = ShipTypes::TypeCount();
    // Steps through the types in a ring: of 12 types, 11 is followed by 0, and the next key goes
    // from 0 back to 11.
    if (GetKeyHit(107) != 0 && ship) ship->SetType(ship->TypeIndex + 1 >= types ? 0 : ship->TypeIndex + 1);
    if (GetKeyHit(109) != 0 && ship) ship->SetType(ship->TypeIndex - 1 < 0 ? types - 1 : ship->TypeIndex - 1);
    if (KeyDownRepeat(33) && ship) {
        DebugShipCopyCount += 1;
        CopyDebugShip(*ship, wx, wy, " Copy(", DebugShipCopyCount);
    }
    if (KeyDownRepeat(34) && ship) {
        DebugShipCount += 1;
        if (std::shared_ptr<Ship> made = Ship::Create(ship->TypeIndex, 0, 0)) {
            made->XPos = wx;
            made->YPos = wy;
            made->Name = "Debug-Ship Nr. " + std::to_string(DebugShipCount);
        }
    }
    if (KeyDownRepeat(35) && ship) {
        DebugShipAICopyCount += 1;
        if (std::shared_ptr<Ship> copy = CopyDebugShip(*ship, wx, wy, " AICopy(", DebugShipAICopyCount)) {
            const std::vector<int32_t>& defaults =
                ShipTypes::Types[static_cast<size_t>(copy->TypeIndex)].DefaultAI;
            // Fraction picks the entry of the type's default AIs. Without an entry for it, HasAI
            // stays as it was after the copying.
            if (copy->Fraction >= 0 && static_cast<size_t>(copy->Fraction) < defaults.size())
                copy->HasAI = defaults[static_cast<size_t>(copy->Fraction)];
        }
    }
    // Background objects of random types: one at the mouse, ten or a hundred
    // scattered around it.
    const int32_t bgTypes = BGObject::TypeCount();
    if (KeyDownRepeat(36) && bgTypes > 0)
        BGObject::Create(Rand(0, bgTypes - 1), TruncToInt(wx), TruncToInt(wy), 0);
    // Key 45 makes 10 objects up to 1000 units away on each axis, key 46 makes 100 up to 10000
    // away.
    for (const auto& [key, count, spread] : {std::tuple{45, 10, 1000}, std::tuple{46, 100, 10000}}) {
        if (!KeyDownRepeat(key) || bgTypes == 0) continue;
        for (int i = 0; i < count; ++i) {
            // Drawn in separate statements because C++ does not fix the order in which call
            // arguments are evaluated; this keeps the sequence of random numbers the same
            // everywhere.
            const int32_t dy = Rand(-spread, spread);
            const int32_t dx = Rand(-spread, spread);
            const int32_t type = Rand(0, bgTypes - 1);
            // Added in double, since a float far from the origin would round away part of the
            // offset.
            BGObject::Create(type, TruncToInt(static_cast<double>(wx) + dx),
                             TruncToInt(static_cast<double>(wy) + dy), 0);
        }
    }
    if (GetKeyHit(113) != 0) System.DebugText = System.DebugText == 0 ? 1 : 0;
    if (ship && KeyDown(116)) {
        const float a =
            GetAngle(400, 300, static_cast<float>(VirtualMouseX()), static_cast<float>(VirtualMouseY())) *
            kDegToRad;
        // Angles here run from straight up, hence sin for x and -cos for y. At ship angle 0 the
        // lever is 90 degrees, which gives the point (50, 0); the second pair has length 2 and
        // follows the mouse direction.
        const float lever = (ship->Angle + 90) * kDegToRad;
        ship->Push(std::sin(lever) * 50, -std::cos(lever) * 50, std::sin(a) * 2, -std::cos(a) * 2);
    }
    if (KeyDownRepeat(117) && CommodityTypes::TypeCount() > 0) {
        const int32_t titanium = CommodityTypes::GetTypeIndex("TITANIUM");
        if (CommodityTypes::HasRow(titanium)) {
            if (std::shared_ptr<Commodity> com =
                    Commodity::Create(titanium, TruncToInt(wx), TruncToInt(wy))) {
                com->XSpeed = Rnd(-1.5f, 1.5f);
                com->YSpeed = Rnd(-1.5f, 1.5f);
                com->TurnSpeed = Rnd(-3.0f, 3.0f);
                com->RealComCount = 10;
                // One entry per commodity type, sized before the write below so that a valid type
                // index is also a valid position.
                com->AmmoMap.assign(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
                const int32_t ammo = CommodityTypes::GetTypeIndex("RFF2AMMO");
                if (CommodityTypes::HasRow(ammo)) com->AmmoMap[static_cast<size_t>(ammo)] = 100;
            }
        }
    }
    if (GetKeyHit(115) != 0) {
        DebugValue = static_cast<uint8_t>(1 - DebugValue);
        // One frame back, so that the frame of the switch counts as the first of the average.
        ProfileAverageStartFrame = FrameNumber - 1;
    }
    // Cleared on each pass, so the overlay shows only what was stored after the debug keys ran.
    DebugValue2 = 0;
    if (GetKeyHit(119) != 0) Music::Stop();
    if (KeyDown(106)) General.SlowMotion -= 0.01f * fTimeMult;
    if (KeyDown(111)) General.SlowMotion += 0.01f * fTimeMult;
    // Written as "not within" so a NaN from the data ends up in range too.
    if (!(General.SlowMotion <= 1.0f)) General.SlowMotion = 1.0f;
    if (!(General.SlowMotion >= 0.0f)) General.SlowMotion = 0.0f;
}

void DebugOverlay() {
    // Draws with the blend, alpha and colour in force, so the caller sets the font style first.
    auto line = [](int y, const std::string& text) { DrawText(text, 10, static_cast<float>(y)); };
    // In the pairs the active or drawn objects come first and the whole list second.
    line(30, "Number of GameObjects: " +
                 Pair(GameObject::ActiveObjectList.ItemCount, GameObject::AllObjectList.ItemCount));
    line(40, "Number of Ships: " + Pair(Ship::ActiveShipList.ItemCount, Ship::ShipList.ItemCount));
    line(50, "Number of Stations: " +
                 Pair(Station::ActiveStationList.ItemCount, Station::AllStationList.ItemCount));
    line(60, "Number of Commodities: " +
                 Pair(Commodity::ActiveCommodityList.ItemCount, Commodity::AllCommodityList.ItemCount));
    line(70, "Number of Projectiles: " + std::to_string(Projectile::ActiveProjectiles.ItemCount));
    line(80, "Number of BGObjects: " + Pair(BGObjectDrawList.ItemCount, AllBGObjectList.ItemCount));
    line(100, "Number of GUIObjects: " + std::to_string(GUIObject::GUIObjectCount));
    line(110, "Number of Buttons: " + std::to_string(GUIObject::GUIButtonCount));
    line(120, "Number of TextAreas: " + std::to_string(GUIObject::GUITextAreaCount));
    line(130, "Number of Commons: " + std::to_string(GUIObject::GUICommonCount));
    line(140, "Number of Windows: " + std::to_string(GUIObject::GUIWindowCount));
    line(160, "Number of FxObjects: " + Pair(FxObject::ActiveFxCount, FxObject::AllFxCount));
    line(170, "Number of ParticleEmitters: " +
                  Pair(ParticleEmitter::ActiveEmitterCount, ParticleEmitter::AllEmitterCount));
    line(180, "Number of Particles: " + std::to_string(Particle::LiveParticleCount));
    line(200, "Number of Sounds: " + std::to_string(AltSound::AltSoundList.ItemCount));
    line(230, "fTimeMult: " + RealToStr(fTimeMult));
    line(240, "fGameSpeed: " + RealToStr(General.GameSpeed));
    line(260, "Mem used: " + std::to_string(HeapBytesInUse()));
    line(270, "Milliseconds per frame: " + std::to_string(MillisecondsPerFrame));
    line(280, "Frame Number: " + std::to_string(FrameNumber));
    line(300, "DebugValue: " + std::to_string(DebugValue));
    line(310, "DebugValue2: " + std::to_string(DebugValue2));
    const int32_t frames = FrameNumber - ProfileAverageStartFrame;
    for (size_t row = 0; row < kProfileDisplayOrder.size(); ++row) {
        const auto i = static_cast<size_t>(kProfileDisplayOrder[row]);
        int32_t value = ProfileTimes[i];
        // No frame since the switch yet: the sum itself is the only honest average.
        if (DebugValue == 1 && frames != 0)
            value = Round(static_cast<float>(static_cast<double>(ProfileTimes[i]) / frames));
        // The 21 rows run from y = 330 down to 530.
        line(330 + 10 * static_cast<int>(row), kProfileLabels[i] + std::to_string(value));
    }
    // Only the sum mode clears here; averaging needs the sums to go on growing along with the
    // frame count.
    if (DebugValue == 0) ProfileTimes.fill(0);
}

} // namespace

const std::string& ProfileLabel(int i) {
    // Static because a reference to it is returned for an index outside the table.
    static const std::string kNone;
    if (i < 0 || i >= static_cast<int>(kProfileLabels.size())) return kNone;
    return kProfileLabels[static_cast<size_t>(i)];
}

int GameStateHandlers::GameFrame() {
    Cls();
    // When Escape was hit the close request is not taken and stays pending for the menu.
    if (GetKeyHit(kGameKeyEscape) != 0 || TakeCloseRequest()) {
        // The in-game menu returns to the game on Escape, so the same key press must not reach it.
        SetKeyHit(kGameKeyEscape, 0);
        // A thing held in a landed ship's window goes back first: the menu
        // takes no click while the mouse holds something.
        EndDrag();
        SetState(IngameMenu);
        return 1;
    }
    // Before the updates, so that new or changed objects are in place when those run.
    if (System.DebugFuncs == 1) DebugKeys();
    Timed(5, [] { Player::UpdateAll(); });
    Timed(6, [] { GameObject::UpdateAll(); });
    Timed(7, [] { FxObject::UpdateAll(); });
    Timed(8, [] { Camera::UpdateAll(); });
    // Outside the timing: index 9 covers the AltSound update alone.
    Music::Update();
    Timed(9, [] { AltSound::UpdateAll(); });
    SetBlend(Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    // Brings the 0 to 255 colour part to 0 to 1: 255 is opaque, 51 gives 0.2.
    SetAlpha(static_cast<float>(Style.ClrFontDefault[3]) / 255.0f);
    SetColor(Style.ClrFontDefault[0], Style.ClrFontDefault[1], Style.ClrFontDefault[2]);
    if (System.ShowFPS == 1) {
        const std::string fps = "FPS: " + std::to_string(FramesPerSecond);
        // Centred: at a virtual width of 800 a text 60 wide starts at 370.
        DrawText(fps, static_cast<float>(System.GfxVirtualWidth / 2 - TextWidth(fps) / 2), 10);
    }
    if (System.DebugText == 1) DebugOverlay();
    // Undoes the font's colour, alpha and blend before the GUI overlay is drawn, and leaves plain
    // drawing settings behind for the next frame.
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(BlendMode::Mask);
    if (System.DebugText == 1) DrawGUIOverlay(0, 0, 0, 0);
    Flip(System.GlobalFlipMode);
    return 1;
}
