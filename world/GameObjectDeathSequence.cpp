// The death-sequence interpreter: one script line run on a dying object. The
// lines were checked for their command word when the data were read, but are
// parsed again each time they run, so bad arguments are met here.
#include "world/GameObject.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <string>

namespace {
// A count argument: n, or "a|b" for a draw from a to b.
int32_t CountArg(const std::string& text) {
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return StrToInt(text);
    return Rand(StrToInt(text.substr(0, bar)), StrToInt(text.substr(bar + 1)));
}
} // namespace

uint8_t GameObject::ExecDeathSequenceLine(const std::string& line) {
    // Removing the object may drop the lists' last reference to it.
    const std::shared_ptr<GameObject> self = shared_from_this();
    // The ship-only commands run through the kind's own steps; other
    // objects' lines name no type and place nothing.
    const bool ship = GetObjectKind() == ObjectKind::Ship;
    const auto logError = [&](std::string_view text, std::string_view offending) {
        std::string message = "ERROR: GameObject " + Name + " (";
        if (ship && ShipTypes::HasRow(TypeIndex)) message += "Ship: " + ShipTypes::TypeID(TypeIndex);
        message += text;
        message += offending;
        message += "'";
        WriteLog(message);
    };
    const auto arg = [&line](int32_t n) { return DeathSequenceArg(line, n); };
    // An image point of the ship type, relative to the ship's position.
    // The image point in arguments first and first + 1, relative to the
    // position. No image is a million pixels wide: a point beyond that is a
    // slip of the data and is kept within it, so nothing lands at the edge of
    // the number range (where the update grids would have to span it all).
    const auto offset = [&](int32_t first, float& dx, float& dy) {
        constexpr double kFar = 1.0e6;
        const bool typed = ship && ShipTypes::HasRow(TypeIndex);
        const ShipRow* row = typed ? &ShipTypes::Types[static_cast<size_t>(TypeIndex)] : nullptr;
        dx = static_cast<float>(std::clamp(StrToReal(arg(first)) - (row ? row->XHandle : 0), -kFar, kFar));
        dy =
            static_cast<float>(std::clamp(StrToReal(arg(first + 1)) - (row ? row->YHandle : 0), -kFar, kFar));
    };

    // A batch of a type named in argument 1 (commodities or shots): count,
    // image point and angle. An unknown name is logged and read as a number;
    // one outside the table places nothing.
    const auto batch = [&](auto exists, auto indexOf, auto hasRow, std::string_view error,
                           uint8_t (GameObject::*place)(int32_t, int32_t, float, float, float)) -> uint8_t {
        if (!ship) return 1;
        const std::string id = arg(1);
        if (exists(id) == 0) logError(error, id);
        const int32_t type = indexOf(id);
        if (!hasRow(type)) return 1;
        const int32_t count = CountArg(arg(2));
        float dx = 0, dy = 0;
        offset(3, dx, dy);
        (this->*place)(type, count, dx, dy, static_cast<float>(StrToReal(arg(5))));
        return 1;
    };

    using enum DeathSequenceWords::CommandCode;
    switch (DeathSequenceCommand(line)) {
    case kDeactivateControl:
        if (ship) DeactivateControl();
        return 1;
    case kDeactivateHUD:
        if (const std::shared_ptr<Camera> camera = GetCamera()) camera->RemoveHUD();
        return 1;
    case kWait:
        return DeathSequenceTimer < static_cast<float>(StrToInt(arg(1))) ? 0 : 1;
    case kCreatePE: {
        const std::string id = arg(1);
        if (ParticleEmitterTypes::TypeExists(id) == 0) {
            logError(") - Error in DeathSequence: Invalid ParticleEmitterType in Command 'CreatePE': '", id);
            return 1;
        }
        if (const std::shared_ptr<ParticleEmitter> emitter =
                ParticleEmitter::Create(ParticleEmitterTypes::GetTypeIndex(id), 0)) {
            float dx = 0, dy = 0;
            offset(2, dx, dy);
            emitter->AttachAt(self, dx, dy, static_cast<float>(StrToReal(arg(4))), 0, 0);
            emitter->Update();
        }
        return 1;
    }
    case kRemove:
        Remove();
        return 0;
    case kKillParticles: {
        if (arg(1).empty()) {
            ClearEmitterLayers();
            return 1;
        }
        for (int32_t n = 1;; ++n) {
            const std::string id = arg(n);
            if (id.empty()) break;
            if (ParticleEmitterTypes::TypeExists(id) == 0) {
                logError(
                    ") - Error in DeathSequence: Invalid ParticleEmitterType in Command 'KillParticles': '",
                    id);
                continue;
            }
            const int32_t type = ParticleEmitterTypes::GetTypeIndex(id);
            for (TListArray<ParticleEmitter>& layer : EmitterLayers) {
                for (int32_t k = layer.ItemCount - 1; k >= 0; --k) {
                    const std::shared_ptr<ParticleEmitter> emitter = layer.Items[static_cast<size_t>(k)];
                    if (!emitter || emitter->TypeIndex != type) continue;
                    emitter->EndNow();
                    layer.RemoveAt(k);
                }
            }
        }
        return 1;
    }
    case kEmitCommodities:
        if (ship && arg(1).empty()) {
            SpillLoad();
            return 1;
        }
        return batch(CommodityTypes::TypeExists, CommodityTypes::GetTypeIndex, CommodityTypes::HasRow,
                     ") - Error in DeathSequence: Invalid CommodityType in Command 'EmitCommodities': '",
                     &GameObject::EmitDeathCommodities);
    case kCreateProjectile:
        return batch(ProjectileTypes::TypeExists, ProjectileTypes::GetTypeIndex, ProjectileTypes::HasRow,
                     ") - Error in DeathSequence: Invalid ProjectileType in Command 'CreateProjectile': '",
                     &GameObject::FireDeathProjectiles);
    default:
        logError(") - Error in DeathSequence: Can't interpret line '", line);
        return 1;
    }
}
