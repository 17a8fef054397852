// A view of the world drawn into a rectangle of the virtual screen. It follows
// one object, tells the world which objects are near enough to live, is where
// sounds are heard from, notices when its object enters another sector, judges
// the threat around a followed ship for the music, shakes and fades, and holds
// its float texts and, for a player, the cockpit panels. Cameras live in
// CameraList in creation order. Every kind asks the cameras for their place
// and view, so the class stands with the objects; what of it knows the kinds
// (Update, UpdateAll, EnterSector, EntryTextType, EvaluateThreat,
// DamageFlickerVisible) is defined above them, in view/CameraFrame.cpp, and
// nothing in world/ calls it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"

class AltSound;
class GameObject;
class GUI_Common;
class GUIObject;
class GUI_Window;
class Ship;
class Sector;
class FloatText;
class Player;

class Camera : public std::enable_shared_from_this<Camera> {
  public:
    // The world point shown at the centre of the render rectangle.
    float XPos = 0, YPos = 0;
    std::shared_ptr<GameObject> FollowObject;
    // The followed object's velocity, copied with its position.
    float XSpeed = 0, YSpeed = 0;
    // The render rectangle in virtual-screen pixels.
    int32_t RenderWidth = 0, RenderHeight = 0, RenderX = 0, RenderY = 0;
    // 0 normal; 1 GUI only (the followed ship has landed); 2 draws no GUI.
    uint8_t ViewMode = 0;
    // Alpha of the black cover, 0 to 1, and its change per frame-time unit
    // (0 while no fade runs).
    float Fade = 0;
    float FadeSpeed = 0;
    // 1: draw the GUI overlay in this camera at the next render with the mouse inside.
    uint8_t GUIOverlayRequested = 0;
    // Shake strength in pixels, shake angle in degrees, time to the next
    // phase step.
    float ShakeAmount = 0, ShakePhase = 0, ShakeTimer = 0;
    // 0 to 7000: how dangerous the followed ship's surroundings are (read by
    // the music), and the time since it was last judged.
    float ThreatLevel = 0;
    float ThreatTimer = 0;
    // Hue, saturation, brightness and alpha shift handed to the GUI overlay.
    std::array<float, 4> OverlayValues{};
    // In creation order.
    TListArray<FloatText> FloatTexts{10};
    // The cockpit panels of a player's camera (none until built).
    std::shared_ptr<GUI_Common> QuickHelpPanel, RadarPanel, WeaponPanel, ScannerPanel;
    // Time since the last full-cargo hint shown in this camera.
    float FullCargoHintTimer = 0;
    // The target scanner's alarm for homing weapons following the ship.
    float FollowerAlarmTimer = 0;
    std::shared_ptr<AltSound> FollowerAlarmChannel;
    // The sector the followed object was last seen in.
    std::shared_ptr<Sector> CurrentSector;
    // The name of the sector just entered, while it shows.
    std::shared_ptr<FloatText> SectorFloatText;
    // Object ID while a map or savegame is read, and the pending "FollowObject" text.
    std::string ID;
    std::string FollowObjectID;
    uint8_t Removed = 0;

    // A camera at (x, y); a render size of 0 means the whole virtual width or
    // height. The third value is not used.
    static std::shared_ptr<Camera> Create(int32_t x, int32_t y, int32_t unused, int32_t renderX,
                                          int32_t renderY, int32_t renderWidth, int32_t renderHeight);
    // Leaves CameraList once, is marked removed and removes its panels. Always 1.
    uint8_t Remove();
    // Screen position of the world origin in this camera.
    float GetScreenOffsetX() const;
    float GetScreenOffsetY() const;
    // The screen point the camera's own position is drawn at (the render
    // rectangle's centre, halved as the screen offset halves it): depth
    // scales positions about it.
    double GetViewCentreX() const;
    double GetViewCentreY() const;
    // Frame, world, float texts, GUI and fade cover of this view. A camera
    // without a render rectangle draws nothing. Always 1.
    uint8_t Render();
    // 1 when the object's square (its size plus margin on every side, placed
    // with its parallax) touches the render rectangle.
    uint8_t IsObjectVisible(GameObject& object, int32_t margin);
    uint8_t IsPointVisible(int32_t x, int32_t y, float parallax, int32_t margin);
    // Starts a fade to black (FadeOut) or back (FadeIn) at speed per
    // frame-time unit. Always 1.
    uint8_t FadeOut(float speed);
    uint8_t FadeIn(float speed);
    float GetFadeSpeed() const { return FadeSpeed; }
    // Logs the entry and shows the new sector's name as the sector and the
    // data ask; 0 when nothing changed.
    uint8_t EnterSector(const std::shared_ptr<Sector>& newSector, const std::shared_ptr<Sector>& oldSector);
    // The shake becomes at least amount (at most 15). Always 1.
    uint8_t AddShake(float amount);
    uint8_t StopShake();
    // Whether a HUD element shows in this frame while the camera shakes (1) or
    // flickers out (0).
    uint8_t ShakeFlickerVisible(float threshold, float rndMin, float rndMax, float limit);
    // Whether a HUD element shows in this frame while the followed ship is
    // damaged (1) or flickers out (0).
    uint8_t DamageFlickerVisible(float threshold, float rndMin, float rndMax, float limit);
    // Builds the radar, weapon, scanner and quick-help panels for target; with
    // none (or without a render rectangle) builds nothing and answers 0.
    uint8_t SetupHUD(const std::shared_ptr<GameObject>& target);
    // Removes every panel there is. Always 1.
    uint8_t RemoveHUD();
    // Asks for the GUI overlay in this camera at the next render. Always 1.
    uint8_t ShowGUIOverlay();
    // Takes position and speed of the followed object; 0 without one.
    uint8_t SnapToFollowObject();
    // Follows, notices sector changes, judges the threat, updates the float
    // texts and this camera's widgets. Always 1.
    uint8_t Update();
    // The first player whose camera this is.
    std::shared_ptr<Player> GetPlayer();
    // Follows obj (none: stays where it is); a player's camera rebuilds its
    // panels for it. Always 1.
    uint8_t SetFollowObject(const std::shared_ptr<GameObject>& obj);

    // ---- Landed-ship screens (CameraLandingMenu.cpp) ----
    // While the player's ship is landed the camera shows the station's
    // screens: the landing menu and, on demand, four windows. The ship's
    // callbacks (held by the widgets) run their logic; they find these arrays
    // through the ship's controlling player. Window widgets are numbered as
    // the screens' logic knows them; [1] of each window (the trade window's
    // [21]) is its close button.
    // The landing menu: [0] the background, whose update runs the ship's menu
    // logic, [1] trade, [2] take-off, [3] equipment, [4] ship trade,
    // [5] repair; none while closed or not offered.
    std::array<std::shared_ptr<GUIObject>, 6> LandingMenuWidgets{};
    // The station's ambient sound while the landing menu shows.
    std::shared_ptr<AltSound> LandingAmbientChannel;
    std::shared_ptr<GUI_Window> EquipMenuWindow, TradeMenuWindow, ShipTradeMenuWindow, RepairMenuWindow;
    // 5, 31, 12 and 11 widgets while open, empty while closed.
    std::vector<std::shared_ptr<GUIObject>> EquipMenuWidgets, TradeMenuWidgets, ShipTradeMenuWidgets,
        RepairMenuWidgets;
    // The trade window's working values while it is open (empty otherwise):
    // [0] the selected commodity type, [1] units provisionally bought (> 0)
    // or marked for sale (< 0), [4] the trade category, [6] the ship-type
    // filter (-1 all); the others belong to the trade logic.
    std::vector<int32_t> TradeMenuState;
    // The ship the trade window was opened for: closing the window undoes its
    // pending trades on that ship, whoever the player controls by then.
    std::weak_ptr<Ship> TradeMenuShip;
    // [0] the offer shown, [1] the station's last offer index when opened.
    std::array<int32_t, 2> ShipTradeMenuState{};

    // Each opens its screen for a landed ship (the old window of the kind
    // goes first) and answers 1; a ship that is not landed opens nothing and
    // answers 0. The ship trade window also answers 0, building nothing, at
    // a station without an offer.
    uint8_t OpenLandingMenu(const std::shared_ptr<Ship>& ship);
    uint8_t OpenEquipMenu(const std::shared_ptr<Ship>& ship);
    uint8_t OpenRepairMenu(const std::shared_ptr<Ship>& ship);
    uint8_t OpenShipTradeMenu(const std::shared_ptr<Ship>& ship);
    uint8_t OpenTradeMenu(const std::shared_ptr<Ship>& ship);
    // Undoes the pending purchases (removed from the cargo) or sales
    // (unmarked) of the selected commodity, then removes the window. Always 1.
    // The screens open with the ships (ships/CameraLandingMenu.cpp) and close
    // here (CameraLandedView.cpp); the undoing is the ships' step, registered
    // at start-up (RegisterWorldFrame), none before.
    uint8_t CloseTradeMenu();
    using TradeClose = void (*)(Camera& camera);
    static void SetTradeCloseStep(TradeClose step);
    uint8_t CloseEquipMenu();
    uint8_t CloseRepairMenu();
    uint8_t CloseShipTradeMenu();
    // The open windows (trade, equipment, ship trade, repair), then the menu;
    // the colour shift ends. Always 1.
    uint8_t CloseLandingMenu();
    // Back to the world's view from the landed screens: the menu and its
    // windows closed, view mode 0, the station's ambient sound dropped.
    void LeaveLandedView();

    // Update, then Render, for every camera in list order.
    static uint8_t UpdateAll();
    // 0 for none; 1 otherwise, and the reference is cleared when the camera was
    // removed.
    static uint8_t FreeIfRemoved(std::shared_ptr<Camera>& ref);
    // Whether some camera stands within radius of the world point (x, y) on
    // both axes (a square, not a circle: the cheap test for waking objects).
    static bool AnyWithin(double x, double y, double radius);
    // A screen rectangle in virtual pixels.
    struct ViewRect {
        int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    };
    // The screen rectangle a draw may show in: the camera's render
    // rectangle, or the whole virtual screen without a camera.
    static ViewRect ViewRectOf(const std::shared_ptr<Camera>& camera);
    // Whether the square of half side `half` around the screen point (x, y)
    // reaches into that rectangle. A square that only touches its edge shows
    // no pixel and is left out.
    static bool SquareInView(const std::shared_ptr<Camera>& camera, double x, double y, double half);
    // ViewRectOf in the reals the draws compute in.
    static void GetViewRect(const std::shared_ptr<Camera>& camera, double& left, double& top, double& width,
                            double& height);
    // The nearest qualifying camera to (x, y), dist its distance. viewMode 255
    // takes every camera, 254 every camera with GUI-only cameras weighed as
    // farther away, any other value only cameras in that view mode. With an
    // object, mode 0 takes only cameras that follow it, mode 1 only those that do
    // not.
    static std::shared_ptr<Camera> GetNearest(int32_t x, int32_t y, int32_t& dist, uint8_t viewMode,
                                              const GameObject* object, uint8_t mode);
    // GetNearest's dist over every camera (0 without one), with no reference
    // taken to the camera: every effect and every object carrying one asks it
    // each frame.
    static int32_t NearestDistance(int32_t x, int32_t y);

    // A float text of that type at (x, y) (world coordinates in group 0,
    // virtual-screen coordinates in the others), pushed below the texts of its
    // group it would cover; plays the type's creation sound. None for a type
    // outside the table.
    std::shared_ptr<FloatText> AddFloatText(int32_t type, int32_t x, int32_t y, uint8_t group,
                                            const std::string& text);
    // The text expires and leaves the camera. Always 1.
    uint8_t RemoveFloatText(const std::shared_ptr<FloatText>& text);
    uint8_t ClearFloatTexts();
    // Moves and ages every text, dropping the expired ones. Always 1.
    uint8_t UpdateFloatTexts();
    // Draws every text, first to last. Always 1.
    uint8_t DrawFloatTexts();

    static TListArray<Camera> CameraList;
    static int32_t CameraCount;
    // The screen offset of the camera being rendered; 0 outside Render.
    static float CameraOffsetX, CameraOffsetY;
    // Drawn over the world, before the float texts, while GENERAL
    // SectorsActive and DebugFuncs are 1 and Backspace is held: the sector
    // map. The sectors stand above the cameras and register it.
    static inline bool (*DebugMapStep)(const std::shared_ptr<Camera>& camera) = nullptr;

  private:
    void EvaluateThreat();
    // The float-text type (index + 1, 0 none) that entering sector s shows,
    // starting from start: the sector's, its dominating fraction's and its
    // second override each win over what came before when set.
    static int32_t EntryTextType(const Sector& s, int32_t start);
    // Moves t below the texts of its group it covers.
    void StackFloatText(FloatText& t);
};
