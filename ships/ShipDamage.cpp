// Hits on a ship: the armour layers a hit passes, the shake, effects and sound
// it makes, the death sequence it chooses and the kill it credits; and the
// death sequence driven frame by frame.
#include "ships/Ship.h"

#include "audio/AltSound.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/HitTypes.h"
#include "types/ProjectileTypes.h"
#include "types/WarheadTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>

namespace {
// The item field of the active slots' current modes, in slot order, folded
// over the hull's own value: the last active override wins.
template <class Field> int32_t LastActiveOverride(Ship& ship, int32_t hullValue, Field field) {
    int32_t result = hullValue;
    for (int32_t i = 0; i < ship.SlotCount(); ++i) {
        if (ship.IsSlotActive(i) == 0) continue;
        if (const UseModeRecord* mode = ship.CurrentSlotMode(i); mode && mode->*field > 0)
            result = mode->*field - 1;
    }
    return result;
}

// Whether the camera looks through the ship or one of its turrets.
bool LooksThrough(const Camera& camera, const Ship& ship) {
    const GameObject* followed = camera.FollowObject.get();
    if (!followed) return false;
    if (followed == &ship) return true;
    for (int32_t i = 0; i < ship.TurretList.ItemCount; ++i)
        if (ship.TurretList.Items[static_cast<size_t>(i)].get() == followed) return true;
    return false;
}
} // namespace

int32_t Ship::GetArmorType() {
    if (!HasRow(TypeIndex)) return 0;
    return LastActiveOverride(*this, Row().ArmorType, &UseModeRecord::ArmorTypeOverride);
}

int32_t Ship::GetCollisionWarhead() {
    if (!HasRow(TypeIndex)) return 0;
    return LastActiveOverride(*this, Row().CollisionWarhead, &UseModeRecord::CollisionWarheadOverride);
}

uint8_t Ship::AddArmor(float delta) {
    if (!HasRow(TypeIndex)) return GameObject::AddArmor(delta);
    // Written so that a NaN sum ends at 0, never at NaN.
    const float raised = std::max(0.0f, Armor + delta);
    Armor = std::min(static_cast<float>(Row().MaxArmor), raised);
    return 1;
}

double Ship::ArmorPercentForShots() const {
    if (!HasRow(TypeIndex)) return 100.0;
    const int32_t maxArmor = Types[static_cast<size_t>(TypeIndex)].MaxArmor;
    if (maxArmor <= 0) return 100.0;
    return static_cast<double>(Armor) * 100.0 / maxArmor;
}

std::shared_ptr<GameObject> Ship::ShotDamageSource() {
    if (SpawnParent && ProjectileTypes::HasRow(SpawnProjType) &&
        (ProjectileTypes::Types[static_cast<size_t>(SpawnProjType)].ShipSettings & 32) != 0)
        return GetRootSpawnParent();
    return shared_from_this();
}

uint8_t Ship::ListFollowingShot(const std::shared_ptr<GameObject>& shot) {
    const std::shared_ptr<Projectile> projectile = std::static_pointer_cast<Projectile>(shot);
    if (FollowingProjectiles.IndexOf(projectile) < 0) FollowingProjectiles.AddLast(projectile);
    return 1;
}

uint8_t Ship::Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                     float hitOffsetX, float hitOffsetY, float hitAngle,
                     const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) {
    // A kill may remove the ship, and the lists may hold its last reference.
    const std::shared_ptr<GameObject> self = shared_from_this();
    const int32_t armorType = GetArmorType();
    const float armorBefore = Armor;
    Ship* sourceShip =
        source && source->GetObjectKind() == ObjectKind::Ship ? static_cast<Ship*>(source.get()) : nullptr;
    if (sourceShip) sourceShip->HitScore += 10.0f;

    float d = amount;
    for (int32_t i = 0; i < SlotCount(); ++i) {
        if (IsSlotActive(i) == 0) continue;
        const UseModeRecord* mode = CurrentSlotMode(i);
        if (mode && mode->AdditionalArmorType > 0)
            d = WarheadTypes::DamageThroughLayer(d, warheadType, mode->AdditionalArmorType - 1);
    }
    d = WarheadTypes::DamageThroughLayer(d, warheadType, armorType);
    AddArmor(-d);

    const int32_t maxArmor = HasRow(TypeIndex) ? Row().MaxArmor : 0;
    // Shaking a view changes no list: the cameras are walked in place.
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& camera = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (!camera || !LooksThrough(*camera, *this)) continue;
        // A divisor of 0 or less in the data shakes with the whole damage.
        if (General.DamageFullShakeArmor <= 0 || maxArmor < General.DamageFullShakeArmor)
            camera->AddShake(d);
        else
            camera->AddShake(d / static_cast<float>(maxArmor / General.DamageFullShakeArmor));
    }

    // The matching hit types are walked twice without a list being made
    // (every collision contact hits twice).
    const auto firstHit = [&] { return HitTypes::FindFirst(warheadType, armorType, d); };
    const auto nextHit = [&](int32_t h) { return HitTypes::FindNext(warheadType, armorType, d, h); };
    for (int32_t h = firstHit(); h >= 0; h = nextHit(h)) {
        const int32_t pe = HitTypes::Types[static_cast<size_t>(h)].HitParticleEmitter;
        if (pe == 0) continue;
        const std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0);
        if (!emitter) continue;
        emitter->XPos = XPos + hitOffsetX;
        emitter->YPos = YPos + hitOffsetY;
        emitter->Angle = hitAngle;
        emitter->Attach(self);
    }

    if (hitSound) {
        float v = 1.0f;
        if (General.HitSoundVolAddMode == 0) {
            v = d / General.HitSoundVolAddCoeff + 1.0f;
        } else if (General.HitSoundVolAddMode == 1) {
            v = maxArmor != 0
                    ? (d + 15.0f) * 0.0625f * General.HitSoundVolAddCoeff / static_cast<float>(maxArmor) +
                          0.25f
                    : d * General.HitSoundVolAddCoeff;
        }
        v = std::min(v, General.HitSoundVolMax);
        const std::shared_ptr<AltSound> sound = AltSound::CreateFollowing(hitSound, self);
        sound->Volume = hitSoundVolume * v;
        sound->CameraFilter = 1; // heard only through the views that follow the ship
    }

    if (!(Armor > 0)) {
        int32_t sequence = 0;
        if (HasRow(TypeIndex)) {
            const std::vector<DeathSequenceRecord>& sequences = Row().DeathSequences;
            for (int32_t h = firstHit(); h >= 0; h = nextHit(h)) {
                std::vector<int32_t> flagged;
                for (size_t j = 0; j < sequences.size(); ++j) {
                    const std::vector<uint8_t>& flags = sequences[j].HitTypeList;
                    if (static_cast<size_t>(h) < flags.size() && flags[static_cast<size_t>(h)] == 1)
                        flagged.push_back(static_cast<int32_t>(j));
                }
                if (flagged.empty()) continue;
                sequence = flagged[static_cast<size_t>(Rand(0, static_cast<int32_t>(flagged.size()) - 1))];
                break;
            }
        }
        Kill(sequence);
        if (armorBefore > 0 && sourceShip) {
            if (const std::shared_ptr<Player> player = sourceShip->GetControllingPlayer()) {
                const uint8_t bounty = player->AddKillBounty(*this);
                const uint8_t reputation = player->ApplyKillReputation(*this);
                if ((bounty == 1 || reputation == 1) && General.PlayerKillAnnounce)
                    AltSound::Create(General.PlayerKillAnnounce, 0);
            }
        }
    }
    return 1;
}

uint8_t Ship::Kill(int32_t sequence) {
    const std::shared_ptr<GameObject> self = shared_from_this();
    Armor = 0;
    if (!HasRow(TypeIndex) || Row().DeathSequenceCount() == 0) {
        Remove();
        return 1;
    }
    if (CurrentDeathSequence == 0) {
        // Wraps like the data's integers; a number outside the type's
        // sequences plays its first one when it is driven.
        CurrentDeathSequence = static_cast<int32_t>(static_cast<uint32_t>(sequence) + 1u);
        DeathSequenceTimer = 0;
        DeathSequenceCurrentLine = 0;
        return 1;
    }
    DeathSequenceTimer += FrameTimerStep();
    // A savegame made with other data may name a sequence or line the type no
    // longer has: the first sequence, or the first line, plays instead.
    if (CurrentDeathSequence < 1 || CurrentDeathSequence > Row().DeathSequenceCount()) {
        CurrentDeathSequence = 1;
        DeathSequenceCurrentLine = 0;
    }
    const int32_t lines = static_cast<int32_t>(
        Row().DeathSequences[static_cast<size_t>(CurrentDeathSequence - 1)].Script.size());
    if (DeathSequenceCurrentLine < 0 || DeathSequenceCurrentLine >= lines) DeathSequenceCurrentLine = 0;
    for (int32_t n = 0; n < lines; ++n) {
        // A copy: the line may change the ship, never the type data, but the
        // text is read again after the row could have been touched.
        const std::string line = Row()
                                     .DeathSequences[static_cast<size_t>(CurrentDeathSequence - 1)]
                                     .Script[static_cast<size_t>(DeathSequenceCurrentLine)];
        if (ExecDeathSequenceLine(line) != 1) break;
        if (Removed == 1 || !HasRow(TypeIndex)) break;
        DeathSequenceTimer = 0;
        DeathSequenceCurrentLine += 1;
        if (DeathSequenceCurrentLine >= lines) DeathSequenceCurrentLine = 0;
    }
    return 1;
}
