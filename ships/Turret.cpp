/*
 * Carries a turret on a ship: it is built into the owner's TurretList, placed from the ship's
 * position and angle, and turned within its own limits. Each Update advances timers, energy,
 * weapon nodes and AI, then applies the requested turn, places the turret and its emitters, and
 * handles its death. The order matters, since placing uses the angle just turned to, and Draw uses
 * the world offset that placing stored. The ship's list holds the turret strongly while the turret
 * refers back weakly, and Remove undoes the list entry and the sounds and targets that could keep
 * the object alive.
 */
#include "ships/Turret.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Returns null without an owner or for an unknown type. On success the turret is already in the
// owner's list, so the caller needn't keep the result.
std::shared_ptr<Turret> Turret::Create(int32_t type, const std::shared_ptr<Ship>& ownerShip, int32_t xOffset,
                                       int32_t yOffset) {
    if (!ownerShip || !HasRow(type)) return nullptr;
    auto turret = std::make_shared<Turret>();
    // Turrets stay out of the world lists; the ship carries them.
    GameObject::Join(turret);
    // One entry for each key action, followed by one for each selection group; GroupTrigger
    // computes indexes into this layout.
    const auto triggers = static_cast<size_t>(std::max(KeyActionCount, 0) + SelectionGroup::TypeCount());
    turret->CurrentWeaponSequence.assign(triggers, 0);
    turret->SequenceCheckTimer.assign(triggers, 0);
    turret->SequenceUsed.assign(triggers, 0);
    turret->ItemUsageTimers.assign(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    turret->TypeIndex = type;
    turret->OwnerShip = ownerShip;
    turret->OffsetX = xOffset;
    turret->OffsetY = yOffset;
    turret->Armor = 1.0f;
    // All per-node lists get the same length, so one node index fits every one of them.
    const auto nodes = static_cast<size_t>(Types[static_cast<size_t>(type)].WeaponNodeCount());
    for (std::vector<int32_t>* list : {&turret->UseMode, &turret->ActionStep, &turret->Active,
                                       &turret->ASTimer, &turret->ActivationPlayed, &turret->ADActive})
        list->assign(nodes, 0);
    turret->ActiveParEm.assign(nodes, nullptr);
    turret->ActionTimer.assign(nodes, 0);
    turret->EnergyDecTimer.assign(nodes, 0);
    turret->AutoReactivation.assign(nodes, 0);
    turret->FiredFlag.assign(nodes, 0);
    turret->AutoUseModeFrame.assign(nodes, -1);
    turret->AutoUseModeValue.assign(nodes, 0);
    turret->ActiveSoundChannel.assign(nodes, nullptr);
    turret->ActiveParEmIDs.assign(nodes, std::string());
    // Random starting values keep turrets created together from all reaching their timers in the
    // same frame.
    turret->TargetSearchTimer = Rnd(0, General.GNATDelay);
    // A second draw of the same range keeps the game's sequence of draws.
    Rnd(0, General.GNATDelay);
    turret->WeaponSwitchTimer = Rnd(0, static_cast<float>(General.AISwitchWeaponTimer));
    turret->ItemUsageTimer = Rnd(0, General.ItemUsageDelay);
    ownerShip->TurretList.AddLast(turret);
    return turret;
}

// Returns 0 and leaves the position alone when the ship is gone.
uint8_t Turret::PlaceOnShip() {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner) return 0;
    // The offset turns in the same angle steps as the setting gives, while Angle below is built
    // from the ship's exact angle and is snapped when drawn.
    const float shipAngle = System.AngleStep != 0 ? SnapAngle(owner->Angle, System.AngleStep) : owner->Angle;
    // The offset turned with the ship (RotatePointAround by the ship's angle
    // about 0, 0), its heading and distance kept from frame to frame.
    if (!PolarKnown || PolarOffsetX != OffsetX || PolarOffsetY != OffsetY) {
        // Computed again when an offset changes, since CopyTo and Create write the offsets without
        // touching the stored heading and distance.
        PolarAround(static_cast<float>(OffsetX), static_cast<float>(OffsetY), 0, 0, 1.0f, PolarHeading,
                    PolarDistance);
        PolarOffsetX = OffsetX;
        PolarOffsetY = OffsetY;
        PolarKnown = true;
    }
    // Turned about 0, 0, the result is an offset from the ship and not a world position. Draw
    // needs it in that form.
    PlaceAround(WorldOffsetX, WorldOffsetY, PolarHeading, shipAngle, PolarDistance, 0, 0);
    XPos = owner->XPos + WorldOffsetX;
    YPos = owner->YPos + WorldOffsetY;
    Angle = owner->Angle + RelativeAngle;
    NormalizeAngle(Angle);
    XSpeed = owner->XSpeed;
    YSpeed = owner->YSpeed;
    return 1;
}

// The base part is copied for any object; the rest needs the target to be a turret too. The owner
// isn't among the values copied here.
uint8_t Turret::CopyTo(GameObject& other) {
    GameObject::CopyTo(other);
    auto* target = dynamic_cast<Turret*>(&other);
    if (!target) return 1;
    target->OffsetX = OffsetX;
    target->OffsetY = OffsetY;
    target->RelativeAngle = RelativeAngle;
    target->IniNum = IniNum;
    target->MaxAngle = MaxAngle;
    target->MinAngle = MinAngle;
    // The emitter pointers can't be copied as they are, or both turrets would drive the same
    // emitters. Each is matched by layer and position to the target's own emitter, and a node
    // without a counterpart stays null.
    target->ActiveParEm.assign(ActiveParEm.size(), nullptr);
    for (size_t n = 0; n < ActiveParEm.size(); ++n) {
        if (!ActiveParEm[n]) continue;
        for (size_t layer = 0; layer < EmitterLayers.size(); ++layer) {
            const TListArray<ParticleEmitter>& from = EmitterLayers[layer];
            const TListArray<ParticleEmitter>& to = target->EmitterLayers[layer];
            for (int32_t i = 0; i < from.ItemCount && i < to.ItemCount; ++i)
                if (from.Items[static_cast<size_t>(i)] == ActiveParEm[n])
                    target->ActiveParEm[n] = to.Items[static_cast<size_t>(i)];
        }
    }
    target->UseMode = UseMode;
    target->ActionStep = ActionStep;
    target->Active = Active;
    target->WeaponSelect = WeaponSelect;
    target->CurrentWeaponSequence = CurrentWeaponSequence;
    target->ASTimer = ASTimer;
    target->ActionTimer = ActionTimer;
    target->EnergyDecTimer = EnergyDecTimer;
    target->AutoReactivation = AutoReactivation;
    target->ActivationPlayed = ActivationPlayed;
    target->ADActive = ADActive;
    target->CurrentAIMode = CurrentAIMode;
    target->DeactivatedAIMode = DeactivatedAIMode;
    return 1;
}

// May be called again: the ship's list is left once, and the releases below do nothing the second
// time. shared_from_this needs the turret to be held by a shared_ptr, as Create sees to.
uint8_t Turret::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        // The ship may already be destroyed, in which case there is no list to leave.
        if (std::shared_ptr<Ship> ship = OwnerShip.lock())
            ship->TurretList.Remove(std::static_pointer_cast<Turret>(shared_from_this()), false, 0);
        OwnerShip.reset();
    }
    GameObject::Remove();
    // A sound that follows the turret holds it, and the turret holds the
    // sound; its targets may hold it through their own turrets' targets.
    if (TurnSoundChannel) TurnSoundChannel->Kill();
    TurnSoundChannel.reset();
    for (std::shared_ptr<AltSound>& sound : ActiveSoundChannel) {
        if (sound) sound->Kill();
        sound.reset();
    }
    ScannerSelect.reset();
    FireTarget.reset();
    AttackTargetCache.reset();
    return 1;
}

std::shared_ptr<GameObject> Turret::PartOwner() const {
    return OwnerShip.lock();
}

// Saves the mode for ActivateAI. A second call returns 0 before the saved mode could be
// overwritten with kAIOff.
uint8_t Turret::DeactivateAI() {
    if (CurrentAIMode == kAIOff) return 0;
    DeactivatedAIMode = CurrentAIMode;
    CurrentAIMode = kAIOff;
    return 1;
}

// Does nothing when no mode is saved, so a call without an earlier DeactivateAI leaves the present
// mode running.
uint8_t Turret::ActivateAI() {
    if (DeactivatedAIMode == kAIOff) return 0;
    CurrentAIMode = DeactivatedAIMode;
    DeactivatedAIMode = kAIOff;
    return 1;
}

int32_t Turret::FireWeaponTrigger() {
    return KeyIndexFireWeapon;
}

// Group 1 comes straight after the key actions: with 40 of them, group 1 has index 40 and group 3
// has index 42. Group 0 has no entry of its own and would land on the last key action.
int32_t Turret::GroupTrigger(int32_t group) {
    return std::max(KeyActionCount, 0) + group - 1;
}

// Removes the turret at once, whatever sequence is passed. A death sequence that is already set
// keeps its number.
uint8_t Turret::Kill(int32_t /*sequence*/) {
    Armor = 0;
    if (CurrentDeathSequence == 0) CurrentDeathSequence = 1;
    Remove();
    return 1;
}

// Hits are accepted but change nothing; Armor stays as it is.
uint8_t Turret::Damage(float /*amount*/, int32_t /*warheadType*/, const std::shared_ptr<GameObject>& /*source*/,
                       float /*hitOffsetX*/, float /*hitOffsetY*/, float /*hitAngle*/,
                       const std::shared_ptr<CustomSound>& /*hitSound*/, float /*hitSoundVolume*/) {
    return 1;
}

uint8_t Turret::SetActive(uint8_t /*flag*/) {
    return 0;
}

// Without a type row or an image the size is 1, so a caller that divides by it doesn't meet 0.
int32_t Turret::GetWidth() {
    if (!HasRow(TypeIndex) || !Row().Image) return 1;
    return Row().Image->Width();
}

int32_t Turret::GetHeight() {
    if (!HasRow(TypeIndex) || !Row().Image) return 1;
    return Row().Image->Height();
}

std::shared_ptr<TImage> Turret::GetImage() {
    return HasRow(TypeIndex) ? Row().Image : nullptr;
}

// Bit 1 of TurnInput asks for a left turn and bit 2 for a right turn; this clears both.
uint8_t Turret::NoTurn() {
    TurnInput &= static_cast<uint8_t>(~3u);
    return 1;
}

// Setting one side clears the other, so the last request before Update wins.
uint8_t Turret::TurnLeft() {
    TurnInput = static_cast<uint8_t>((TurnInput | 1u) & ~2u);
    return 1;
}

uint8_t Turret::TurnRight() {
    TurnInput = static_cast<uint8_t>((TurnInput | 2u) & ~1u);
    return 1;
}

std::shared_ptr<Camera> Turret::GetOwnCamera() {
    return GameObject::GetCamera();
}

// The turret's own camera goes first, then that of the ship; GetOwnCamera leaves the ship out.
std::shared_ptr<Camera> Turret::GetCamera() {
    if (std::shared_ptr<Camera> own = GameObject::GetCamera()) return own;
    if (const std::shared_ptr<Ship> owner = Owner()) return owner->GetCamera();
    return nullptr;
}

uint8_t Turret::UpdateEnergy() {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || !HasRow(TypeIndex)) return 1;
    // Energy grows while the ship has at least 5 percent armor, or at any armor when damage
    // doesn't affect energy.
    if (General.DamageEnergyAffect == 0 || owner->GetArmorPercent() >= 5) {
        if (owner->EnergyWorks(60, 0.5f, 2, 20) == 1) {
            // std::min(max, gained) would return the maximum for a NaN, because the comparison is
            // false, and so fill the turret up. That is why the test comes before it.
            const float gained = Energy + Row().EnergyInc * fTimeMult;
            // A gain that is no number leaves the energy as it was.
            if (!std::isnan(gained)) Energy = std::min(static_cast<float>(Row().MaxEnergy), gained);
        }
    } else {
        // A wrecked ship drains its turrets as it drains itself.
        Energy = std::max(0.0f, Energy / (fTimeMult / 2 + 1));
        // Division alone would only creep towards 0. At a time factor of 1 the energy is divided
        // by 1.5 each frame, so 1.5 becomes 1 and is then cut to 0.
        if (Energy <= 1) Energy = 0;
    }
    return 1;
}

uint8_t Turret::Update() {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || !HasRow(TypeIndex) || Removed == 1) return 1;
    const TurretRow& type = Row();
    // The turn for this frame, set before the steps that may use it.
    TurnStep = type.TurnSpeed * fTimeMult;
    // A turn speed that is no number turns nothing.
    if (!std::isfinite(TurnStep)) TurnStep = 0;
    const float d = FrameTimerStep();
    TargetSearchTimer += d;
    ClearIfRemoved(AttackTargetCache);
    IdleTimer += d;
    WeaponSwitchTimer += d;
    ItemUsageTimer += d;
    GameObject::SetFraction(owner->Fraction, 0);
    UpdateEnergy();
    UpdateNodes();
    UpdateAI();
    bool turned = false;
    // The requests are used up inside this block, so they stay set while the engine fails or
    // control is off.
    if (owner->EngineWorks(40, 1.0f, 6.0f, 20.0f) == 1 && owner->NoControl == 0) {
        if ((TurnInput & 1) != 0) {
            TurnInput &= static_cast<uint8_t>(~1u);
            if (CanTurn(0) == 1) {
                RelativeAngle -= TurnStep;
                turned = true;
            } else {
                // When a full step isn't allowed, the turret is put exactly on its limit. That
                // doesn't count as turning, so the sound stops there.
                RelativeAngle = static_cast<float>(MinAngle);
            }
        }
        if ((TurnInput & 2) != 0) {
            TurnInput &= static_cast<uint8_t>(~2u);
            if (CanTurn(1) == 1) {
                RelativeAngle += TurnStep;
                turned = true;
            } else {
                RelativeAngle = static_cast<float>(MaxAngle);
            }
        }
        NormalizeAngle(RelativeAngle);
    }
    // A sound that has ended by itself is let go first, so that a turret still turning starts a
    // new one below.
    AltSound::FreeIfStopped(TurnSoundChannel);
    if (turned && type.TurnSound) {
        // One sound lasts through a whole turn; without this test every turning frame would start
        // another.
        if (!TurnSoundChannel) {
            std::shared_ptr<AltSound> sound = AltSound::Create(type.TurnSound, 0);
            sound->Positional = 1;
            sound->FollowObject = shared_from_this();
            sound->SetRange(type.TurnSoundRange);
            TurnSoundChannel = sound;
        }
    } else if (TurnSoundChannel) {
        TurnSoundChannel->Stop();
        TurnSoundChannel.reset();
    }
    // Placed after the turn so that Angle and the world offset are this frame's, and before the
    // emitters are updated.
    PlaceOnShip();
    UpdateEmitters();
    // Checked after everything else has moved. Kill takes the turret off its ship, so the rest of
    // the frame's work is skipped.
    if (CurrentDeathSequence != 0 || Armor <= 0) {
        Kill(0);
        return 1;
    }
    // Every trigger left alone this frame starts its sequence again
    // (ResetFireSequence over all of them, done in place: it runs for every
    // trigger of every turret each frame).
    // Seldom is any trigger of a row of eight in use: such a row is cleared
    // whole.
    const size_t resettable =
        std::min({SequenceCheckTimer.size(), CurrentWeaponSequence.size(), SequenceUsed.size()});
    const uint8_t* used = SequenceUsed.data();
    float* timers = SequenceCheckTimer.data();
    int32_t* steps = CurrentWeaponSequence.data();
    size_t t = 0;
    for (; t + 8 <= resettable; t += 8) {
        uint64_t row = 0;
        // Copying the eight flags into one integer avoids an unaligned read, and the test against
        // 0 holds in any byte order.
        std::memcpy(&row, used + t, sizeof row);
        if (row == 0) {
            std::fill_n(timers + t, 8, 0.0f);
            std::fill_n(steps + t, 8, 0);
            continue;
        }
        // In a mixed row the triggers in use keep their progress: if trigger 3 alone is used, the
        // other seven of its row are reset.
        for (size_t k = t; k < t + 8; ++k)
            if (used[k] == 0) {
                timers[k] = 0;
                steps[k] = 0;
            }
    }
    // Handles what is left after the full rows: of 21 triggers, the rows cover 0 to 15 and this
    // loop 16 to 20.
    for (; t < resettable; ++t)
        if (used[t] == 0) {
            timers[t] = 0;
            steps[t] = 0;
        }
    // Cleared after the pass above has read them. A trigger must be marked again before the next
    // Update or its sequence restarts.
    std::fill(SequenceUsed.begin(), SequenceUsed.end(), uint8_t{0});
    ClearIfRemoved(ScannerSelect);
    ClearIfRemoved(FireTarget);
    return 1;
}

// Returns 0 without an image, and then the emitters aren't drawn either.
uint8_t Turret::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 0;
    const std::shared_ptr<Ship> owner = Owner();
    double left = 0, top = 0, width = 0, height = 0;
    Camera::GetViewRect(camera, left, top, width, height);
    const double s = GetSize();
    const double x = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double y = static_cast<double>(YPos) + Camera::CameraOffsetY;
    // The emitters of layer 0 go under the turret and those of layer 1 over it. Both calls stand
    // outside the view test, since particles can be in view when the turret isn't.
    DrawEmitters(0, camera);
    // The full size is used as a margin on every side, so a rotated image isn't dropped while a
    // corner still shows.
    if (left < x + s && top < y + s && x - s < left + width && y - s < top + height) {
        // Without an owner, the hull's position is worked back from the turret's own and its last
        // offset.
        double ox = owner ? static_cast<double>(owner->XPos) + Camera::CameraOffsetX : x - WorldOffsetX;
        double oy = owner ? static_cast<double>(owner->YPos) + Camera::CameraOffsetY : y - WorldOffsetY;
        // The hull's position is cut to whole pixels before the offset is added. A hull at 10.7
        // with an offset of 2.5 gives 12.5, so the turret doesn't shift against its hull as the
        // fraction changes.
        if (System.AllowFloatPixels == 0) {
            ox = TruncToInt(ox);
            oy = TruncToInt(oy);
        }
        const auto px = static_cast<float>(ox + WorldOffsetX), py = static_cast<float>(oy + WorldOffsetY);
        // "AllowAlphaChannel" says how every image of the world is drawn, and
        // ships, stations, goods and shots all draw by it. A turret sits on its
        // hull: blended always, it would show soft edges on a hull whose own
        // are cut by the mask, the one soft picture of a mod that keeps the
        // setting at 0. So it follows the setting as its hull does.
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        SetRotation(System.AngleStep != 0 ? SnapAngle(Angle, System.AngleStep) : Angle);
        DrawImage(image, px, py, 0);
        // Rotation and blend mode stay in force for later drawing, so both are put back here.
        SetRotation(0);
        SetBlend(BlendMode::Mask);
        if (System.DebugText == 1) {
            DrawText(std::to_string(CurrentAIMode), px, py);
            DrawText(std::to_string(WeaponSelect), px, py + 10);
            DrawText(RealToStr(Energy), px, py + 20);
            if (ScannerSelect) {
                SetColor(255, 0, 0);
                SetAlpha(0.5f);
                SetLineWidth(2.5f);
                DrawLine(px, py, static_cast<float>(static_cast<double>(ScannerSelect->XPos) + Camera::CameraOffsetX),
                         static_cast<float>(static_cast<double>(ScannerSelect->YPos) + Camera::CameraOffsetY));
                // Width, alpha and color are put back after the target line for the same reason.
                SetLineWidth(1.0f);
                SetAlpha(1.0f);
                SetColor(255, 255, 255);
            }
        }
    }
    DrawEmitters(1, camera);
    return 1;
}
