// The linking at the end of a MAP block: every reference text the sections
// kept becomes a reference to a live object, in a fixed order, and then the
// IDs are forgotten.
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapInterpreter.h"
#include "maps/MapSections.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/GameObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <set>
#include <unordered_map>

namespace {

bool linearSearch = false;
bool saveGameLoad = false;

// The first element of a searched list whose ID equals a lower-cased text. A
// savegame of thousands of objects links in one pass over each list: an index
// of each ID's elements in list order, built on the first lookup, whose first
// element still in the world is the one a walk from the front would meet.
// Elements that leave the world during the linking are passed over; elements
// made during it have no ID. With the benchmark's switch every lookup walks
// the list from the front instead.
template <class T> class FirstByID {
  public:
    // live: whether an element still counts (a removed object does not).
    FirstByID(const TListArray<T>& list, bool (*live)(const T&)) : list_(list), live_(live) {}

    // takes: whether the reference's field can hold the element; one it
    // cannot reads as not found, so a crafted file never puts a wrong kind
    // where the game expects another.
    template <class Takes> std::shared_ptr<T> Find(const std::string& lowerID, Takes&& takes) {
        if (linearSearch) {
            for (int32_t i = 0; i < list_.ItemCount; ++i) {
                const std::shared_ptr<T>& e = list_.Items[static_cast<size_t>(i)];
                if (e && live_(*e) && e->ID == lowerID && takes(*e)) return e;
            }
            return nullptr;
        }
        if (!built_) Build();
        const auto it = index_.find(lowerID);
        if (it == index_.end()) return nullptr;
        for (const std::shared_ptr<T>& e : it->second)
            if (live_(*e) && takes(*e)) return e;
        return nullptr;
    }
    std::shared_ptr<T> Find(const std::string& lowerID) {
        return Find(lowerID, [](const T&) { return true; });
    }

  private:
    void Build() {
        built_ = true;
        for (int32_t i = 0; i < list_.ItemCount; ++i) {
            const std::shared_ptr<T>& e = list_.Items[static_cast<size_t>(i)];
            if (e && !e->ID.empty()) index_[e->ID].push_back(e);
        }
    }
    const TListArray<T>& list_;
    bool (*live_)(const T&);
    bool built_ = false;
    std::unordered_map<std::string, std::vector<std::shared_ptr<T>>> index_;
};

template <class T> bool InWorld(const T& obj) {
    return obj.Removed == 0;
}
// The block's emitters count as long as the list holds them, removed or not.
bool Listed(const ParticleEmitter&) {
    return true;
}

// The objects with input of their own: what a player can steer, go back to or
// switch through.
bool Steerable(const GameObject& obj) {
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
    case ObjectKind::Turret:
    case ObjectKind::Station:
    case ObjectKind::Projectile:
        return true;
    default:
        return false;
    }
}

// The searched lists of one linking.
struct LinkLookups {
    FirstByID<GameObject> Objects{GameObject::AllObjectList, &InWorld<GameObject>};
    FirstByID<Station> Stations{Station::AllStationList, &InWorld<Station>};
    FirstByID<ParticleEmitter> Emitters;

    explicit LinkLookups(const MapReadState& st) : Emitters(st.BlockEmitterList, &Listed) {}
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

void LinkPlayers(LinkLookups& lookups, int32_t depth) {
    const auto findObject = [&](const std::string& id) { return lookups.Objects.Find(id, Steerable); };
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
            } else if (std::shared_ptr<GameObject> obj = lookups.Objects.Find(ToLower(entry), Steerable)) {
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

void LinkCameras(LinkLookups& lookups, int32_t depth) {
    for (const std::shared_ptr<Camera>& cam : Camera::CameraList.ToArray()) {
        if (!cam) continue;
        Resolve<GameObject>(
            cam->FollowObjectID, [&](const std::string& id) { return lookups.Objects.Find(id); },
            [&](const std::shared_ptr<GameObject>& o) { cam->SetFollowObject(o); }, depth,
            "WARNING: Can't set FollowObject: '", NotFound("Camera", cam->ID));
    }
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
            // The loaded object brings the node's effects as they were: the
            // default one's go with it, not to a carrier left in space.
            old->EndEmitters();
            old->Remove();
        }
    }
    bg.ParentStation = station;
    station->AttachedBGObjects.AddLast(std::static_pointer_cast<BGObject>(bg.shared_from_this()));
}

void LinkBGObjects(LinkLookups& lookups, int32_t depth) {
    TListArray<GameObject>& all = AllBGObjectList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i) {
        if (i >= all.ItemCount) continue;
        const std::shared_ptr<GameObject> obj = all.Items[static_cast<size_t>(i)];
        auto* bg = dynamic_cast<BGObject*>(obj.get());
        if (bg == nullptr) continue;
        Resolve<Station>(
            bg->ParentStationID, [&](const std::string& id) { return lookups.Stations.Find(id); },
            [&](const std::shared_ptr<Station>& station) {
                if (station) {
                    LinkToStation(*bg, station);
                } else if (const auto old = std::dynamic_pointer_cast<Station>(bg->ParentStation.lock())) {
                    old->AttachedBGObjects.Remove(bg, false, 0);
                }
                if (!station) bg->ParentStation.reset();
            },
            depth, "WARNING: Can't set ParentStation: '", NotFound("BGObject", bg->ID));
    }
}

// The shots' shooters and targets, over the active shots from the last.
void LinkProjectiles(LinkLookups& lookups, int32_t depth) {
    const auto findObject = [&](const std::string& id) { return lookups.Objects.Find(id); };
    const std::vector<std::shared_ptr<Projectile>> shots = Projectile::ActiveProjectiles.ToArray();
    for (auto it = shots.rbegin(); it != shots.rend(); ++it) {
        const std::shared_ptr<Projectile>& shot = *it;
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
void LinkEmitters(const MapReadState& st, LinkLookups& lookups) {
    for (const std::shared_ptr<ParticleEmitter>& e : st.BlockEmitterList.ToArray()) {
        if (!e) continue;
        std::string& text = e->ParentObjectID;
        if (text == "0") {
            e->Attach(nullptr);
            e->AddToLists();
        } else if (!text.empty()) {
            e->RemoveFromLists();
            if (const std::shared_ptr<GameObject> parent = lookups.Objects.Find(ToLower(text))) {
                if (e->IniNum > 0) {
                    for (const TListArray<ParticleEmitter>& layer : parent->EmitterLayers)
                        for (const std::shared_ptr<ParticleEmitter>& old : layer.ToArray()) {
                            if (old && old != e && old->IniNum == e->IniNum) old->EndNow();
                        }
                }
                if (saveGameLoad)
                    e->AttachAsStored(parent);
                else
                    e->Attach(parent);
            }
        }
        text.clear();
        for (ParticleList& column : e->ParticleLists)
            for (Particle& p : column.Items)
                p.AttachToEmitter();
    }
}

void LinkAreas(LinkLookups& lookups, int32_t depth) {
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
                entry,
                [&](const std::string& id) {
                    return lookups.Objects.Find(id, [&](const GameObject& o) { return area->Holds(o); });
                },
                [&](const std::shared_ptr<GameObject>& o) {
                    if (o) area->AddObject(o);
                },
                depth, "WARNING: Can't set SpecialArea-Object-Link to '",
                "' from SpecialArea '" + area->ID + "'. ID not found.");
        area->Reactivate(1);
    }
}

// "column,row,commodity,amount": a new order into that sector. An unknown
// commodity still gives one (type 0); a missing sector gives none.
void LinkDeliveryOrder(Ship& s, int32_t depth) {
    std::string& text = s.IntersectorTargetID;
    if (text.empty()) return;
    if (text == "0") {
        s.IntersectorTarget.reset();
        text.clear();
        return;
    }
    const std::string start = "WARNING: Can't set IntersectorTarget '" + text + "' of Ship '" + s.ID;
    const std::string com = Trim(GetField(text, 3, ","));
    int32_t type = 0;
    if (Commodity::TypeExists(com) == 0)
        LogParserWarning(depth, kMapTopLevel, start + "'. Commoditytype '" + com + "' does not exist.");
    else
        type = Commodity::GetTypeIndex(com);
    const int32_t column = StrToInt(GetField(text, 1, ",")), row = StrToInt(GetField(text, 2, ","));
    const std::shared_ptr<Sector> sector = SectorGrid::GetSector(column, row);
    if (!sector) {
        LogParserWarning(depth, kMapTopLevel,
                         start + "'. There is no Sector at [" + std::to_string(column) + "," + std::to_string(row) +
                             "].");
        LogParserWarning(depth, kMapTopLevel, start + "'. There is no matching CommodityDemand in the specified Sector.");
        text.clear();
        return;
    }
    auto order = std::make_shared<SendComSchedule>();
    order->TargetSector = sector;
    order->ComType = type;
    order->Amount = StrToInt(GetField(text, 4, ","));
    order->ShipType = s.TypeIndex;
    order->Fraction = s.Fraction;
    s.IntersectorTarget = std::move(order);
    text.clear();
}

// The turrets of the ships in space join the object list for the linking,
// so references can name them; the end of the linking takes them out again.
// In a savegame each takes its place on its ship first: an emitter riding on
// it was saved at its place in the world, which is its place on the turret
// only while the turret is where it was. A map's turrets keep the place they
// were made with until their first update.
void TurretsJoinObjects() {
    TListArray<Ship>& ships = Ship::ShipList;
    for (int32_t i = 0; i < ships.ItemCount; ++i)
        if (const std::shared_ptr<Ship>& ship = ships.Items[static_cast<size_t>(i)])
            for (int32_t t = 0; t < ship->TurretList.ItemCount; ++t)
                if (const std::shared_ptr<Turret>& turret = ship->TurretList.Items[static_cast<size_t>(t)]) {
                    if (saveGameLoad) turret->PlaceOnShip();
                    GameObject::AllObjectList.AddLast(turret);
                }
}

// A node's or slot's active emitter found in the block: one it had before
// ends first.
void TakeEmitter(std::shared_ptr<ParticleEmitter>& held, const std::shared_ptr<ParticleEmitter>& e) {
    if (e && held && held != e) held->EndNow();
    held = e;
}

// A ship's turrets, last to first: the last one of each type node stays (a
// loaded turret comes after the one the type gave), the others of that node
// go; then the references of those that stay. An IniNum that names none of
// the type's nodes is kept like 0: such turrets stand for no node and never
// replace one another.
void LinkTurrets(Ship& s, LinkLookups& lookups, int32_t depth) {
    std::set<int32_t> met;
    const int32_t nodes = Ship::RowOrEmpty(s.TypeIndex).TurretNodeCount();
    for (int32_t t = s.TurretList.ItemCount - 1; t >= 0; --t) {
        if (t >= s.TurretList.ItemCount) continue;
        const std::shared_ptr<Turret> turret = s.TurretList.Items[static_cast<size_t>(t)];
        if (!turret) continue;
        if (turret->IniNum > 0 && turret->IniNum <= nodes && !met.insert(turret->IniNum).second) {
            turret->Remove();
            continue;
        }
        Turret& u = *turret;
        Resolve<GameObject>(
            u.ScannerSelectID, [&](const std::string& id) { return lookups.Objects.Find(id); },
            [&](const std::shared_ptr<GameObject>& o) { u.ScannerSelect = o; }, depth,
            "WARNING: Can't set ScannerSelect '", "' of Turret '" + u.ID + "'. ID not found.");
        for (size_t n = 0; n < u.ActiveParEmIDs.size() && n < u.ActiveParEm.size(); ++n)
            Resolve<ParticleEmitter>(
                u.ActiveParEmIDs[n], [&](const std::string& id) { return lookups.Emitters.Find(id); },
                [&](const std::shared_ptr<ParticleEmitter>& e) { TakeEmitter(u.ActiveParEm[n], e); }, depth,
                "WARNING: Can't set ActiveParEm '",
                "' of Turret '" + u.ID + "', WeaponNodeNr. " + std::to_string(n + 1) + ". ID Not found.");
    }
}

// Ships in space, last to first. Landings are linked with landing; until
// then their texts are dropped without a message.
void LinkShips(LinkLookups& lookups, int32_t depth) {
    const auto find = [&](const std::string& id) { return lookups.Objects.Find(id); };
    TListArray<Ship>& ships = Ship::ShipList;
    for (int32_t i = ships.ItemCount - 1; i >= 0; --i) {
        if (i >= ships.ItemCount) continue;
        const std::shared_ptr<Ship> ship = ships.Items[static_cast<size_t>(i)];
        if (!ship) continue;
        Ship& s = *ship;
        LinkTurrets(s, lookups, depth);
        const std::string tail = "' of Ship '" + s.ID + "'. ID not found.";
        Resolve<GameObject>(
            s.ActivityTargetID, find, [&](const std::shared_ptr<GameObject>& o) { s.ActivityTarget = o; },
            depth, "WARNING: Can't set ActivityTarget '", tail);
        LinkDeliveryOrder(s, depth);
        Resolve<GameObject>(
            s.ScannerSelectID, find, [&](const std::shared_ptr<GameObject>& o) { s.ScannerSelect = o; },
            depth, "WARNING: Can't set ScannerSelect '", tail);
        Resolve<GameObject>(
            s.SpawnParentID,
            [&](const std::string& id) {
                return lookups.Objects.Find(
                    id, [](const GameObject& o) { return o.GetObjectKind() == ObjectKind::Ship; });
            },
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
                s.LoadedParEmID[n], [&](const std::string& id) { return lookups.Emitters.Find(id); },
                [&](const std::shared_ptr<ParticleEmitter>& e) { TakeEmitter(s.ActiveParEm[n], e); }, depth,
                "WARNING: Can't set ActiveParEm '",
                "' of Ship '" + s.ID + "', EquipSlotNr. " + std::to_string(n + 1) + ". ID Not found.");
            if (n >= s.LoadedTurretID.size() || n >= s.TurretID.size()) continue;
            // Only a turret of this ship can sit in its slot.
            Resolve<Turret>(
                s.LoadedTurretID[n],
                [&](const std::string& id) -> std::shared_ptr<Turret> {
                    auto turret = std::dynamic_pointer_cast<Turret>(lookups.Objects.Find(id));
                    return turret && turret->OwnerShip.lock() == ship ? turret : nullptr;
                },
                [&](const std::shared_ptr<Turret>& t) {
                    std::shared_ptr<Turret>& held = s.TurretID[n];
                    if (t && held && held != t) held->Remove();
                    held = t;
                },
                depth, "WARNING: Can't set Turret '",
                "' of Ship '" + s.ID + "', EquipSlotNr. " + std::to_string(n + 1) + ". ID Not found.");
        }
    }
}

// Landings come last, when every other reference of the ships is resolved
// while they are still in space, first to last so that each station gets its
// ships back in the order they landed. The landing is silent: the loaded
// landing timer stays. A ship the landing refuses (outside the zone, too
// fast, a full station) stays in space without a message; a landed ship
// leaves the object list and so keeps its ID.
void LinkLandings(LinkLookups& lookups, int32_t depth) {
    for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray()) {
        if (!ship || ship->Removed != 0) continue;
        Resolve<Station>(
            ship->LandedOnID, [&](const std::string& id) { return lookups.Stations.Find(id); },
            [&](const std::shared_ptr<Station>& station) {
                if (!station)
                    ship->TakeOff(nullptr, 1);
                else if (saveGameLoad)
                    // Saved where landing put it, at the station's position,
                    // which need not lie in the landing zone.
                    ship->RestoreLanding(station);
                else
                    ship->Land(station, 1);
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
        e->EndNow();
    }
}

void ForgetIDs(MapReadState& st) {
    for (int32_t i = 0; i < Player::PlayerList.ItemCount; ++i)
        if (const std::shared_ptr<Player>& p = Player::PlayerList.Items[static_cast<size_t>(i)])
            p->ID.clear();
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i)
        if (const std::shared_ptr<Camera>& c = Camera::CameraList.Items[static_cast<size_t>(i)])
            c->ID.clear();
    TListArray<GameObject>& all = GameObject::AllObjectList;
    for (int32_t i = all.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject> obj = all.Items[static_cast<size_t>(i)];
        if (!obj) continue;
        obj->ID.clear();
        // Turrets were in the list for the linking only, removed ones too.
        if (obj->GetObjectKind() == ObjectKind::Turret) all.RemoveAt(i);
    }
    st.BlockEmitterList.Clear();
}

} // namespace

void LinkMapReferences(int32_t depth, MapReadState& st) {
    // A block cut off inside a list still says what it passed over.
    FlushSurplus(st);
    {
        TurretsJoinObjects();
        LinkLookups lookups(st);
        LinkPlayers(lookups, depth);
        LinkSectors(depth);
        LinkCameras(lookups, depth);
        LinkBGObjects(lookups, depth);
        LinkProjectiles(lookups, depth);
        LinkEmitters(st, lookups);
        LinkAreas(lookups, depth);
        LinkShips(lookups, depth);
        LinkLandings(lookups, depth);
    }
    EndOrphanEmitters(st);
    ForgetIDs(st);
    // The block is read: a section it left open ends with it, and the state
    // holds on to none of its objects. The Random parameters stay, since each
    // Random block of the file starts from what the previous one left.
    MapReadState next;
    next.RandomType = st.RandomType;
    next.RandomXPos = st.RandomXPos;
    next.RandomYPos = st.RandomYPos;
    next.RandomRadius = st.RandomRadius;
    next.RandomNum = st.RandomNum;
    next.RandomStationRadius = st.RandomStationRadius;
    next.RandomTypeList = std::move(st.RandomTypeList);
    st = std::move(next);
}

void SetMapSaveGameLoad(bool saveGame) {
    saveGameLoad = saveGame;
}

bool IsMapSaveGameLoad() {
    return saveGameLoad;
}

void SetMapLinkingLinearSearch(bool linear) {
    linearSearch = linear;
}
