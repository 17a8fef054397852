#include "ships/ShipContactPass.h"

#include "core/Text.h"
#include "core/UpdateGrid.h"
#include "ships/Ship.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
// A grid answers whole cells, and a removal that did not find its object
// where it now stands waits in the grid until the next re-binning: only
// ships that are still active count as found.
bool ActiveInGrid(const GameObject& obj) {
    return obj.Removed == 0 && obj.UpdateState == 1;
}

// How far (on either axis) ships may have been pushed from their indexed
// positions before the ship pass indexes them again. Contacts part ships by
// a few units, so this lasts for many contacts.
constexpr int32_t kShipDriftMargin = 48;
// The ship grid's tile side for the pass: a few query squares wide.
constexpr int32_t kShipTileSize = 64;

// The ship-ship pass over the ship grid's near index. Every ship's candidates
// are, as ever, the ships of the whole cells around it, walked from the last
// to the first; the index leaves out those both outside the asked square and
// too far away for CollideShips' coarse test to pass, so the same pairs are
// resolved in the same order. It stays exact while it knows how far ships
// moved since they were indexed: a contact moves only its two ships, unless a
// dying ship runs its death sequence or a ship comes or goes (the grid
// changes). After such a contact, or one that pushed ships beyond the
// margin, the index is made again at once where the cells are unchanged and
// the walk goes on over it; where they changed (or a second time in one
// walk) the rest of that ship's whole-cell answer is walked as before and
// the index is made again for the next ship.
class ShipShipContacts {
  public:
    ShipShipContacts(UpdateGrid& grid, int64_t halfSide) : Grid(grid), Half(halfSide) {
        Grid.SetNearTileSize(kShipTileSize);
    }
    ~ShipShipContacts() { Grid.DropNearIndex(); }

    // The ship's contacts with the ships of the grid cells around it.
    int32_t Resolve(Ship& ship) {
        const int32_t side = TruncToInt(2.0 * static_cast<double>(Half));
        const int32_t x = TruncToInt(ship.XPos - static_cast<double>(Half));
        const int32_t y = TruncToInt(ship.YPos - static_cast<double>(Half));
        const bool collides = Ship::TypeHasShipCollision(ship.TypeIndex);
        int32_t contacts = 0;
        Grid.Hold(Held, x, y, side, side);
        int64_t from = INT64_MAX; // the whole answer's place the walk goes on from
        const int32_t limit = GameObject::kMaxShipContactsPerWalk;
        if (Grid.CountRect(x, y, side, side) <= GameObject::kWholeCellsUpTo) {
            // Its contacts move ships the index does not follow.
            contacts += Walk(ship, collides, Grid.Take(Held), from, limit);
            if (contacts > 0) Stale = true;
        } else {
            // Made again only here: queries that walk whole cells need no index.
            if (Stale || !IndexStillHolds()) Reindex();
            if (!NearWalkFinished(ship, collides, x, y, side, contacts, from)) {
                Stale = true;
                contacts += Walk(ship, collides, Grid.Take(Held), from, limit - contacts);
            }
        }
        Grid.Release(Held);
        return contacts;
    }

    // The same on another grid, without the index (the grid was replaced
    // during the pass).
    int32_t ResolveWithout(Ship& ship, UpdateGrid& grid) const {
        const int32_t side = TruncToInt(2.0 * static_cast<double>(Half));
        UpdateGrid::HeldAnswer all;
        grid.Hold(all, TruncToInt(ship.XPos - static_cast<double>(Half)),
                  TruncToInt(ship.YPos - static_cast<double>(Half)), side, side);
        const std::vector<std::shared_ptr<UpdateObject>>& objects = grid.Take(all);
        grid.Release(all);
        return Walk(ship, Ship::TypeHasShipCollision(ship.TypeIndex), objects, INT64_MAX,
                    GameObject::kMaxShipContactsPerWalk);
    }

  private:
    UpdateGrid& Grid;
    const int64_t Half;
    UpdateGrid::HeldAnswer Held;
    std::vector<UpdateGrid::NearHit> Hits;
    // The farthest any ship may be from its indexed position: at least the
    // integer rounding of the index, more once contacts pushed ships.
    double Drift = 1;
    // Set until the first walk over the index makes it.
    bool Stale = true;
    int32_t LargestSize = 1;

    void Reindex() {
        Grid.DropNearIndex();
        Drift = 1;
        Stale = false;
        // The coarse test's reach is the two sizes; the largest of any ship
        // bounds the other's. A candidate is active, and the active ships are
        // far fewer than the cells of a grid spread over a whole sector.
        LargestSize = 1;
        const TListArray<Ship>& active = Ship::ActiveShipList;
        for (int32_t i = 0; i < active.ItemCount; ++i)
            if (const std::shared_ptr<Ship>& s = active.Items[static_cast<size_t>(i)])
                LargestSize = std::max(LargestSize, s->GetSize());
    }

    // collides: the ship's own type collides (taken when its walk starts).
    static bool Candidate(Ship& ship, bool collides, Ship& other) {
        if (&other == &ship || !ActiveInGrid(other)) return false;
        return collides || Ship::TypeHasShipCollision(other.TypeIndex);
    }

    // The whole answer from place `from` down to the first, until the walk
    // has `limit` contacts.
    static int32_t Walk(Ship& ship, bool collides, const std::vector<std::shared_ptr<UpdateObject>>& all,
                        int64_t from, int32_t limit) {
        int32_t contacts = 0;
        const int64_t last = std::min<int64_t>(from, static_cast<int64_t>(all.size()) - 1);
        for (int64_t k = last; k >= 0 && ship.Removed == 0 && contacts < limit; --k) {
            const std::shared_ptr<UpdateObject>& c = all[static_cast<size_t>(k)];
            if (!c) continue;
            auto& other = static_cast<Ship&>(static_cast<GameObject&>(*c));
            if (Candidate(ship, collides, other)) contacts += ship.CollideShips(other);
        }
        return contacts;
    }

    // Whether every ship is still close enough to where it was indexed for
    // the near answers to hold every ship that may touch.
    bool IndexStillHolds() const { return 3 * Drift < kShipDriftMargin; }

    static double Moved(const GameObject& obj, int32_t x, int32_t y) {
        const double d = std::max(std::fabs(obj.XPos - static_cast<double>(x)),
                                  std::fabs(obj.YPos - static_cast<double>(y)));
        return std::isnan(d) ? HUGE_VAL : d;
    }

    // A ship that is dying may run its death sequence when hit, and that
    // may do anything. Only a hit runs it: CollideShips changes nothing
    // (but the shapes' own placement) when the two do not touch, so the walk
    // goes on past dying ships it does not touch and stops after a contact
    // in which either of the two is dying.
    static bool NotDying(const Ship& ship) { return ship.CurrentDeathSequence == 0; }

    // The walk over the near answer: true when it walked it all (or the ship
    // is done), false when it had to stop, with from the place to go on from
    // in the whole answer. A contact that leaves the index unsure (a dying
    // ship hit, ships pushed beyond the margin) while the cells stay as they
    // were is followed by a fresh index at the positions then, once per
    // walk: the whole answer is still the one held, with the same places, so
    // the walk goes on over the new near answer below the contact's place.
    bool NearWalkFinished(Ship& ship, bool collides, int32_t x, int32_t y, int32_t side, int32_t& contacts,
                          int64_t& from) {
        for (bool indexedAgain = false;; indexedAgain = true) {
            switch (WalkNear(ship, collides, x, y, side, contacts, from)) {
            case NearWalk::Finished:
                return true;
            case NearWalk::Stopped:
                return false;
            case NearWalk::Unsure:
                if (indexedAgain) return false;
                Reindex();
                break;
            }
        }
    }

    enum class NearWalk { Finished, Stopped, Unsure };

    // One walk over the near answer, down from place from; Unsure: stopped
    // after a contact at place from + 1 that left the cells unchanged.
    NearWalk WalkNear(Ship& ship, bool collides, int32_t x, int32_t y, int32_t side, int32_t& contacts,
                      int64_t& from) {
        const double far = 1e9;
        if (!(std::fabs(ship.XPos) < far && std::fabs(ship.YPos) < far)) return NearWalk::Stopped;
        // Any candidate left out is farther than this from the ship on one
        // axis, minus its own and the ship's moves since indexing: beyond
        // CollideShips' coarse test, and outside the asked square (grown by
        // its integer rounding), so every ship in the square is still offered.
        const double reach =
            std::max(static_cast<double>(ship.GetSize()) + LargestSize, static_cast<double>(Half) + 1) +
            kShipDriftMargin;
        Hits.clear();
        Grid.GatherNear(x, y, side, side, static_cast<int64_t>(std::floor(ship.XPos - reach)),
                        static_cast<int64_t>(std::floor(ship.YPos - reach)),
                        static_cast<int64_t>(std::ceil(ship.XPos + reach)),
                        static_cast<int64_t>(std::ceil(ship.YPos + reach)), Hits);
        const UpdateObject* self = &ship;
        const auto own = std::find_if(Hits.begin(), Hits.end(),
                                      [self](const UpdateGrid::NearHit& h) { return h.Ref->get() == self; });
        if (own == Hits.end()) return NearWalk::Stopped;
        const int32_t ownX = own->X, ownY = own->Y;
        const uint64_t version = Grid.Version;
        for (size_t k = Hits.size(); k-- > 0;) {
            if (ship.Removed != 0 || contacts >= GameObject::kMaxShipContactsPerWalk) return NearWalk::Finished;
            const UpdateGrid::NearHit& hit = Hits[k];
            // Walked already, before the index was made again.
            if (hit.Place > from) continue;
            if (Grid.Version != version) {
                from = hit.Place;
                return NearWalk::Stopped;
            }
            auto& other = static_cast<Ship&>(static_cast<GameObject&>(**hit.Ref));
            if (!Candidate(ship, collides, other)) continue;
            const int32_t otherX = hit.X, otherY = hit.Y;
            if (ship.CollideShips(other) == 0) continue;
            contacts += 1;
            Drift = std::max({Drift, Moved(ship, ownX, ownY), Moved(other, otherX, otherY)});
            // Right after the contact, before any ship left out would have
            // come: a contact's damage may kill one of the two (a second hit
            // in the same contact already runs its sequence), and the ship's
            // own move during its walk counts twice, from where it was
            // indexed to where it started and on to where it is now.
            if (Grid.Version != version || !NotDying(ship) || !NotDying(other) || !IndexStillHolds()) {
                from = hit.Place - 1;
                // Places saturate only past INT32_MAX objects: no walk goes
                // on by them.
                const bool resumable = Grid.Version == version && hit.Place < INT32_MAX;
                return resumable ? NearWalk::Unsure : NearWalk::Stopped;
            }
        }
        return NearWalk::Finished;
    }
};
} // namespace

int32_t ShipContactPass::Run() {
    if (!Ship::ShipGrid) return 0;
    const std::shared_ptr<UpdateGrid> grid = Ship::ShipGrid;
    ShipShipContacts pass(*grid, 2 * int64_t{Ship::ShipMaxColRadius});
    int32_t contacts = 0;
    GameObject::WalkDown(Ship::ActiveShipList, [&](Ship& ship) {
        if (!Ship::ShipGrid) return;
        if (Ship::ShipGrid == grid)
            contacts += pass.Resolve(ship);
        else
            contacts += pass.ResolveWithout(ship, *Ship::ShipGrid);
    });
    return contacts;
}

void ShipContactPass::Register() {
    GameObject::SetShipShipStep(&Run);
}
