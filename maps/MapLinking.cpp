// The linking at the end of a MAP block: every reference text the sections
// kept becomes a reference to a live object, in a fixed order, and then the
// IDs are forgotten.
#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapInterpreter.h"
#include "maps/MapSections.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/GameObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <ranges>
#include <unordered_map>

namespace {

// The all-object list by ID, for maps with thousands of objects: each ID with
// its objects in list order, so the first one still in the list is the one a
// walk from the front would find. Built on the first lookup; objects that
// leave the world during the linking are passed over, and objects made during
// it have no ID.
class ObjectsByID {
  public:
    std::shared_ptr<GameObject> Find(const std::string& lowerID) {
        if (!built_) Build();
        const auto it = objects_.find(lowerID);
        if (it == objects_.end()) return nullptr;
        for (const std::shared_ptr<GameObject>& obj : it->second)
            if (obj->Removed == 0) return obj;
        return nullptr;
    }

  private:
    void Build() {
        built_ = true;
        const TListArray<GameObject>& all = GameObject::AllObjectList;
        for (int32_t i = 0; i < all.ItemCount; ++i) {
            const std::shared_ptr<GameObject>& obj = all.Items[static_cast<size_t>(i)];
            if (obj && !obj->ID.empty()) objects_[obj->ID].push_back(obj);
        }
    }
    bool built_ = false;
    std::unordered_map<std::string, std::vector<std::shared_ptr<GameObject>>> objects_;
};

// The resolution rule of every reference: an empty text leaves the reference
// as its object's creation made it; "0" sets none; any other text names the
// first object of the searched list with that ID (letter case aside), and a
// name that finds nothing is reported with the message's two halves around
// it. The text is empty afterwards.
template <class Target, class Find, class Apply>
void Resolve(std::string& text, Find&& find, Apply&& apply, int32_t depth, std::string_view before,
             std::string_view after) {
    if (text.empty()) return;
    if (text == "0") {
        apply(std::shared_ptr<Target>());
    } else if (std::shared_ptr<Target> found = find(ToLower(text))) {
        apply(found);
    } else {
        LogParserWarning(depth, kMapTopLevel, std::string(before) + text + std::string(after));
    }
    text.clear();
}

std::shared_ptr<Camera> FindCamera(const std::string& lowerID) {
    const TListArray<Camera>& cams = Camera::CameraList;
    for (int32_t i = 0; i < cams.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = cams.Items[static_cast<size_t>(i)];
        if (cam && cam->ID == lowerID) return cam;
    }
    return nullptr;
}

std::string NotFound(std::string_view holder, const std::string& id) {
    return "' of " + std::string(holder) + " '" + id + "'. ID not found.";
}

void LinkPlayers(ObjectsByID& objects, int32_t depth) {
    const auto findObject = [&](const std::string& id) { return objects.Find(id); };
    for (const std::shared_ptr<Player>& player : Player::PlayerList.ToArray()) {
        if (!player) continue;
        Player& p = *player;
        // The camera first: taking control makes the player's camera follow.
        Resolve<Camera>(
            p.CameraID, FindCamera, [&](const std::shared_ptr<Camera>& c) { p.PlayerCamera = c; }, depth,
            "WARNING: Can't set Camera: '", NotFound("Player", p.ID));
        Resolve<GameObject>(
            p.ControlObjectID, findObject,
            [&](const std::shared_ptr<GameObject>& o) { p.SetControlObject(o); }, depth,
            "WARNING: Can't set ControlObject: '", NotFound("Player", p.ID));
        Resolve<GameObject>(
            p.HomeBaseID, findObject, [&](const std::shared_ptr<GameObject>& o) { p.HomeBase = o; }, depth,
            "WARNING: Can't set HomeBase: '", NotFound("Player", p.ID));
        // "0" means nothing special here; an empty entry waits.
        std::vector<std::string> waiting;
        for (const std::string& entry : p.ControlledIDs) {
            if (entry.empty()) {
                waiting.push_back(entry);
            } else if (std::shared_ptr<GameObject> obj = objects.Find(ToLower(entry))) {
                p.AddControlled(obj);
            } else {
                LogParserWarning(depth, kMapTopLevel,
                                 "WARNING: Can't set ControlledObject: '" + entry + NotFound("Player", p.ID));
            }
        }
        p.ControlledIDs = std::move(waiting);
    }
}

void LinkSectors(int32_t depth) {
    const TListArray<GameObject>& all = GameObject::AllObjectList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject> obj = all.Items[static_cast<size_t>(i)];
        if (!obj || obj->ParentSectorText.empty()) continue;
        std::string& text = obj->ParentSectorText;
        if (text == "0") {
            // Directly: no sector is told.
            obj->ParentSector.reset();
        } else {
            const std::string start =
                "WARNING: Can't set ParentSector: '" + text + "' of GameObject '" + obj->ID;
            const std::shared_ptr<Sector> sector =
                SectorGrid::GetSector(StrToInt(GetField(text, 1, ",")), StrToInt(GetField(text, 2, ",")));
            if (!sector) {
                LogParserWarning(depth, kMapTopLevel, start + "'. Sector does not exist.");
            } else if (sector->AddObject(obj, 1) == 0) {
                LogParserWarning(depth, kMapTopLevel, start + "'. Sector is not able to add that object.");
            }
        }
        text.clear();
    }
}

void LinkCameras(ObjectsByID& objects, int32_t depth) {
    for (const std::shared_ptr<Camera>& cam : Camera::CameraList.ToArray()) {
        if (!cam) continue;
        Resolve<GameObject>(
            cam->FollowObjectID, [&](const std::string& id) { return objects.Find(id); },
            [&](const std::shared_ptr<GameObject>& o) { cam->SetFollowObject(o); }, depth,
            "WARNING: Can't set FollowObject: '", NotFound("Camera", cam->ID));
    }
}

std::shared_ptr<Station> FindStation(const std::string& lowerID) {
    const TListArray<Station>& stations = Station::AllStationList;
    for (int32_t i = 0; i < stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& s = stations.Items[static_cast<size_t>(i)];
        if (s && s->Removed == 0 && s->ID == lowerID) return s;
    }
    return nullptr;
}

// A loaded background object takes the place of the one the station's type
// made for the same node.
void LinkToStation(BGObject& bg, const std::shared_ptr<Station>& station) {
    if (bg.IniNum > 0) {
        TListArray<BGObject>& attached = station->AttachedBGObjects;
        for (int32_t i = attached.ItemCount - 1; i >= 0; --i) {
            if (i >= attached.ItemCount) continue;
            const std::shared_ptr<BGObject> old = attached.Items[static_cast<size_t>(i)];
            if (old == nullptr || old.get() == &bg || old->IniNum != bg.IniNum) continue;
            attached.RemoveAt(i, 0);
            old->Remove();
        }
    }
    bg.ParentStation = station;
    station->AttachedBGObjects.AddLast(std::static_pointer_cast<BGObject>(bg.shared_from_this()));
}

void LinkBGObjects(int32_t depth) {
    TListArray<GameObject>& all = AllBGObjectList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i) {
        if (i >= all.ItemCount) continue;
        const std::shared_ptr<GameObject> obj = all.Items[static_cast<size_t>(i)];
        auto* bg = dynamic_cast<BGObject*>(obj.get());
        if (bg == nullptr) continue;
        Resolve<Station>(
            bg->ParentStationID, FindStation,
            [&](const std::shared_ptr<Station>& station) {
                if (station) {
                    LinkToStation(*bg, station);
                } else if (const std::shared_ptr<Station> old = bg->ParentStation.lock()) {
                    old->AttachedBGObjects.Remove(bg, false, 0);
                }
                if (!station) bg->ParentStation.reset();
            },
            depth, "WARNING: Can't set ParentStation: '", NotFound("BGObject", bg->ID));
    }
}

// The shots' shooters and targets, over the active shots from the last.
void LinkProjectiles(ObjectsByID& objects, int32_t depth) {
    const auto findObject = [&](const std::string& id) { return objects.Find(id); };
    for (const std::shared_ptr<Projectile>& shot :
         Projectile::ActiveProjectiles.ToArray() | std::views::reverse) {
        if (!shot) continue;
        Projectile& p = *shot;
        Resolve<GameObject>(
            p.ParentObjectID, findObject, [&](const std::shared_ptr<GameObject>& o) { p.ParentObject = o; },
            depth, "WARNING: Can't set ParentObject: '", NotFound("Projectile", p.ID));
        Resolve<GameObject>(
            p.TargetObjectID, findObject, [&](const std::shared_ptr<GameObject>& o) { p.TargetObject = o; },
            depth, "WARNING: Can't set TargetObject: '", NotFound("Projectile", p.ID));
    }
}

// The emitters of the block: attached to their parents in place of the
// type's emitter of the same node, set free, or (with a parent that is not
// found, or none named) left out of every list until the linking ends.
void LinkEmitters(MapReadState& st, ObjectsByID& objects) {
    for (const std::shared_ptr<ParticleEmitter>& e : st.BlockEmitterList.ToArray()) {
        if (!e) continue;
        std::string& text = e->ParentObjectID;
        if (text == "0") {
            e->Attach(nullptr);
            e->AddToLists();
        } else if (!text.empty()) {
            e->RemoveFromLists();
            if (const std::shared_ptr<GameObject> parent = objects.Find(ToLower(text))) {
                if (e->IniNum > 0) {
                    for (const TListArray<ParticleEmitter>& layer : parent->EmitterLayers)
                        for (const std::shared_ptr<ParticleEmitter>& old : layer.ToArray()) {
                            if (!old || old == e || old->IniNum != e->IniNum) continue;
                            old->KillParticles();
                            old->Remove();
                        }
                }
                e->Attach(parent);
            }
        }
        text.clear();
        for (const TListArray<Particle>& column : e->ParticleLists)
            for (int32_t i = 0; i < column.ItemCount; ++i)
                if (const std::shared_ptr<Particle>& p = column.Items[static_cast<size_t>(i)])
                    p->AttachToEmitter();
    }
}

void LinkAreas(ObjectsByID& objects, int32_t depth) {
    TListArray<GameObject>& all = AllAreaList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i) {
        if (i >= all.ItemCount) continue;
        const std::shared_ptr<GameObject> obj = all.Items[static_cast<size_t>(i)];
        auto* area = dynamic_cast<SpecialArea*>(obj.get());
        if (area == nullptr) continue;
        // Taken out first: registering may run code that reads the list.
        std::vector<std::string> entries = std::move(area->ObjectListIDs);
        area->ObjectListIDs.clear();
        for (std::string& entry : entries)
            Resolve<GameObject>(
                entry, [&](const std::string& id) { return objects.Find(id); },
                [&](const std::shared_ptr<GameObject>& o) {
                    if (o) area->AddObject(o);
                },
                depth, "WARNING: Can't set SpecialArea-Object-Link to '",
                "' from SpecialArea '" + area->ID + "'. ID not found.");
        area->Reactivate(1);
    }
}

// The block's emitter with that ID, the first in file order.
std::shared_ptr<ParticleEmitter> FindBlockEmitter(MapReadState& st, const std::string& lowerID) {
    for (int32_t i = 0; i < st.BlockEmitterList.ItemCount; ++i)
        if (const std::shared_ptr<ParticleEmitter>& e = st.BlockEmitterList.Items[static_cast<size_t>(i)])
            if (e->ID == lowerID) return e;
    return nullptr;
}

// Ships in space, last to first. Turret references, the delivery order and
// landings are linked with turrets, deliveries and landing; until then their
// texts are dropped without a message.
void LinkShips(MapReadState& st, ObjectsByID& objects, int32_t depth) {
    const auto find = [&](const std::string& id) { return objects.Find(id); };
    TListArray<Ship>& ships = Ship::ShipList;
    for (int32_t i = ships.ItemCount - 1; i >= 0; --i) {
        if (i >= ships.ItemCount) continue;
        const std::shared_ptr<Ship> ship = ships.Items[static_cast<size_t>(i)];
        if (!ship) continue;
        Ship& s = *ship;
        const std::string tail = "' of Ship '" + s.ID + "'. ID not found.";
        Resolve<GameObject>(
            s.ActivityTargetID, find, [&](const std::shared_ptr<GameObject>& o) { s.ActivityTarget = o; },
            depth, "WARNING: Can't set ActivityTarget '", tail);
        s.IntersectorTargetID.clear();
        Resolve<GameObject>(
            s.ScannerSelectID, find, [&](const std::shared_ptr<GameObject>& o) { s.ScannerSelect = o; },
            depth, "WARNING: Can't set ScannerSelect '", tail);
        Resolve<GameObject>(
            s.SpawnParentID, find,
            [&](const std::shared_ptr<GameObject>& o) { s.SpawnParent = std::dynamic_pointer_cast<Ship>(o); },
            depth, "WARNING: Can't set SpawnParent '", tail);
        for (size_t n = 0; n < s.WayPoints.size(); ++n) {
            const std::shared_ptr<WayPoint> point = s.WayPoints[n];
            if (!point) continue;
            Resolve<GameObject>(
                point->RelativeToID, find,
                [&](const std::shared_ptr<GameObject>& o) { point->RelativeTo = o; }, depth,
                "WARNING: Can't set RelativeTo '",
                "' of Waypoint #" + std::to_string(n + 1) + " of Ship '" + s.ID + "'. ID not found.");
        }
        for (size_t n = 0; n < s.LoadedParEmID.size() && n < s.ActiveParEm.size(); ++n) {
            Resolve<ParticleEmitter>(
                s.LoadedParEmID[n], [&](const std::string& id) { return FindBlockEmitter(st, id); },
                [&](const std::shared_ptr<ParticleEmitter>& e) {
                    std::shared_ptr<ParticleEmitter>& slot = s.ActiveParEm[n];
                    if (e && slot && slot != e) {
                        slot->KillParticles();
                        slot->Remove();
                    }
                    slot = e;
                },
                depth, "WARNING: Can't set ActiveParEm '",
                "' of Ship '" + s.ID + "', EquipSlotNr. " + std::to_string(n + 1) + ". ID Not found.");
            if (n < s.LoadedTurretID.size()) s.LoadedTurretID[n].clear();
        }
    }
}

// Landings come last, when every other reference of the ships is resolved
// while they are still in space. The landing is silent: the loaded landing
// timer stays. A ship the landing refuses (outside the zone, too fast, a full
// station) stays in space without a message; a landed ship leaves the object
// list and so keeps its ID.
void LinkLandings(int32_t depth) {
    TListArray<Ship>& ships = Ship::ShipList;
    for (int32_t i = ships.ItemCount - 1; i >= 0; --i) {
        if (i >= ships.ItemCount) continue;
        const std::shared_ptr<Ship> ship = ships.Items[static_cast<size_t>(i)];
        if (!ship) continue;
        Resolve<Station>(
            ship->LandedOnID, FindStation,
            [&](const std::shared_ptr<Station>& station) {
                if (station)
                    ship->Land(station, 1);
                else
                    ship->TakeOff(nullptr, 1);
            },
            depth, "WARNING: Can't set LandedOn: '", NotFound("Ship", ship->ID));
    }
}

// An emitter of the block that ended the linking neither free nor attached
// takes no further part in the world: its particles would stay counted
// against their types' limits until the world is cleared. A slot that took
// it as its own lets go of it at its next update.
void EndOrphanEmitters(MapReadState& st) {
    for (const std::shared_ptr<ParticleEmitter>& e : st.BlockEmitterList.ToArray()) {
        if (!e || e->Dead == 1 || e->ParentObject.lock() || ParticleEmitter::AllEmitterList.IndexOf(e) >= 0)
            continue;
        e->KillParticles();
        e->Remove();
    }
}

void ForgetIDs(MapReadState& st) {
    for (int32_t i = 0; i < Player::PlayerList.ItemCount; ++i)
        if (const std::shared_ptr<Player>& p = Player::PlayerList.Items[static_cast<size_t>(i)])
            p->ID.clear();
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i)
        if (const std::shared_ptr<Camera>& c = Camera::CameraList.Items[static_cast<size_t>(i)])
            c->ID.clear();
    const TListArray<GameObject>& all = GameObject::AllObjectList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i)
        if (const std::shared_ptr<GameObject>& obj = all.Items[static_cast<size_t>(i)]) obj->ID.clear();
    st.BlockEmitterList.Clear();
}

} // namespace

void LinkMapReferences(int32_t depth, MapReadState& st) {
    ObjectsByID objects;
    LinkPlayers(objects, depth);
    LinkSectors(depth);
    LinkCameras(objects, depth);
    LinkBGObjects(depth);
    LinkProjectiles(objects, depth);
    LinkEmitters(st, objects);
    LinkAreas(objects, depth);
    LinkShips(st, objects, depth);
    LinkLandings(depth);
    EndOrphanEmitters(st);
    ForgetIDs(st);
    // The block is read: a section it left open ends with it, and the state
    // holds on to none of its objects.
    st = MapReadState{};
}
