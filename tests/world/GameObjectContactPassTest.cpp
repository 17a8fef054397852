// The two contact passes take their candidates from the grids' near index,
// yet resolve exactly what walking the whole grid cells resolves: the same
// pairs and goods in the same order, with the same random draws. The layouts
// keep the index (sparse pairs, cell borders) or make the pass fall back to
// the whole cells mid-walk (piles pushed far apart, ships dying and removed,
// dying ships running their death sequence when hit, whether it removes them
// or they stay, far and broken positions, ships that do not collide).
#include "ships/ShipTestSupport.h"

#include "core/Text.h"
#include "platform/Image.h"
#include "types/ArmorTypes.h"
#include "types/WarheadTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace {

// Bit for bit, so that a NaN equals itself and -0 differs from 0.
uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

struct Layout {
    const char* name;
    int32_t count;
    float left, top, size; // the square the ships lie in
    bool pairs;            // a lattice with every fourth ship beside the one before
    bool burst;            // a ring of ships around a pile that bursts into it
    float frailShare;      // ships with armour 1 that die at their first contact
    float dyingShare;      // ships already running a death sequence
    bool oddities;         // non-colliding and shapeless ships, a far and a NaN position
    float lingerShare = 0; // dying ships whose sequence waits: hit, they stay where they are
};

class ContactPassTest : public ShipFixture {
  protected:
    int32_t hull = 0, quiet = 0, bare = 0, mortal = 0, hold = 0, lingering = 0;
    std::vector<std::shared_ptr<Ship>> ships;

    void SetUp() override {
        ShipFixture::SetUp();
        ArmorTypes::AddType("HULL");
        WarheadTypes::AddType("RAM");
        ResizeAllCrossTables();
        WarheadTypes::Types[0].ArmorDmgPercentList[0] = 1.0f;
        const int32_t circle = AddCircleShape(10), pebble = AddCircleShape(3);
        // As wide as the shape's radius: the coarse test's reach is the very
        // distance at which two shapes start to touch.
        const auto image = TImage::FromPixmaps({TPixmap::Filled(10, 10, 1, 2, 3)});
        hull = AddHull(0, 0, 0);
        quiet = AddHull(0, 0, 0);
        bare = AddHull(0, 0, 0);
        mortal = AddHull(0, 0, 0);
        hold = AddHull(3, 3, 0);
        lingering = AddHull(0, 0, 0);
        for (int32_t t : {hull, quiet, bare, mortal, hold, lingering}) {
            Hull(t).ColShape = circle + 1;
            Hull(t).ShipCollision = 1;
            Hull(t).MaxArmor = 1000;
            Hull(t).MaxTurnSpeed = 5;
            Hull(t).CanCollectCommodities = 1;
            Hull(t).Image = image;
        }
        Hull(quiet).ShipCollision = 0;
        Hull(bare).ColShape = 0;
        // A hit on the dying ship runs its sequence: it leaves the world.
        Ship::SetDeathSequenceCount(mortal, 1);
        Hull(mortal).DeathSequences[0].Script = {"Remove"};
        // One that only waits: a hit runs it, and the ship stays in the grid.
        Ship::SetDeathSequenceCount(lingering, 1);
        Hull(lingering).DeathSequences[0].Script = {"Wait 1000000", "Remove"};
        for (int32_t t : {kOre, kShells}) {
            Com(t).ColShape = pebble + 1;
            Com(t).Collectable = 1;
            Com(t).CollectType = t;
            Com(t).FloatingImage = TImage::FromPixmaps({TPixmap::Filled(6, 6, 1, 2, 3)});
        }
        // Ships stay whole unless the layout makes them frail.
        General.CollisionDamageMult = 0.0002f;
    }

    std::shared_ptr<Ship> Add(int32_t type, float x, float y, std::mt19937& rng) {
        std::uniform_real_distribution<float> speed(-3, 3), angle(0, 360);
        std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
        ship->XPos = x;
        ship->YPos = y;
        ship->Angle = angle(rng);
        ship->XSpeed = speed(rng);
        ship->YSpeed = speed(rng);
        ship->TurnSpeed = speed(rng);
        ship->CurrentMass = 5 + std::abs(speed(rng)) * 10;
        ship->Armor = 1000;
        ships.push_back(ship);
        return ship;
    }

    void Lay(const Layout& layout, uint32_t seed) {
        ClearWorld();
        ships.clear();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int32_t i = 0; i < layout.count; ++i) {
            float x = layout.left + unit(rng) * layout.size, y = layout.top + unit(rng) * layout.size;
            if (layout.burst) {
                // The ring first: the walk takes the last ships first, so the
                // pile bursts before the ring's ships look for contacts.
                const bool ring = i < layout.count / 2;
                const double a = unit(rng) * 6.2831853;
                const double d = ring ? 72 + unit(rng) * 18 : unit(rng) * 8;
                x = layout.left + static_cast<float>(d * std::cos(a));
                y = layout.top + static_cast<float>(d * std::sin(a));
            }
            if (layout.pairs) {
                const int32_t columns = 12;
                x = layout.left + static_cast<float>(i % columns) * 60;
                y = layout.top + static_cast<float>(i / columns) * 60;
                if (i % 4 == 1) {
                    x = ships.back()->XPos + 15;
                    y = ships.back()->YPos + 3;
                }
            }
            int32_t type = hull;
            const float pick = unit(rng);
            if (pick < layout.dyingShare) type = mortal;
            if (pick > 1 - layout.lingerShare) type = lingering;
            if (layout.oddities && pick > 0.8f) type = pick > 0.9f ? quiet : bare;
            const std::shared_ptr<Ship> ship = Add(type, x, y, rng);
            if (layout.burst) ship->CurrentMass = i < layout.count / 2 ? 40.0f : 2.0f; // light ships fly far
            if (unit(rng) < layout.frailShare) ship->Armor = 1;
            if (type == mortal || type == lingering) ship->Kill(0);
        }
        if (layout.oddities) {
            Add(hull, 3e9f, -3e9f, rng);
            Add(hull, std::numeric_limits<float>::quiet_NaN(), 10, rng);
            Add(hull, layout.left, std::numeric_limits<float>::infinity(), rng);
        }
        Ship::ShipGrid->Update();
    }

    // Every active ship once, the last first, as the world update walks them
    // while ships leave and join.
    template <class Visit> static void EachShipLastFirst(Visit&& visit) {
        std::set<const Ship*> visited;
        TListArray<Ship>& list = Ship::ActiveShipList;
        for (int32_t i = list.ItemCount - 1; i >= 0; --i) {
            if (i >= list.ItemCount) {
                i = list.ItemCount;
                continue;
            }
            const std::shared_ptr<Ship> ship = list.Items[static_cast<size_t>(i)];
            if (ship && visited.insert(ship.get()).second) visit(*ship);
        }
    }

    // The pass as it was: every ship, last first, against every other ship of
    // the whole cells its square touches, last first, until its walk has
    // resolved as many contacts as one walk may.
    static int32_t WholeCellShipPass() {
        const int64_t r = 2 * int64_t{Ship::ShipMaxColRadius};
        const int32_t side = TruncToInt(2.0 * static_cast<double>(r));
        int32_t contacts = 0;
        EachShipLastFirst([&](Ship& a) {
            Ship* const ship = &a;
            if (!Ship::ShipGrid) return;
            const std::shared_ptr<UpdateObjectList> near =
                Ship::ShipGrid->QueryRect(TruncToInt(ship->XPos - static_cast<double>(r)),
                                          TruncToInt(ship->YPos - static_cast<double>(r)), side, side);
            if (!near) return;
            const bool collides = Ship::TypeHasShipCollision(ship->TypeIndex);
            int32_t walked = 0;
            for (int32_t k = near->ItemCount - 1;
                 k >= 0 && ship->Removed == 0 && walked < GameObject::kMaxShipContactsPerWalk; --k) {
                const std::shared_ptr<UpdateObject>& c = near->Items[static_cast<size_t>(k)];
                if (!c) continue;
                auto& other = static_cast<Ship&>(static_cast<GameObject&>(*c));
                if (&other == ship || other.Removed != 0 || other.UpdateState != 1) continue;
                if (!collides && !Ship::TypeHasShipCollision(other.TypeIndex)) continue;
                const int32_t touched = ship->CollideShips(other);
                walked += touched;
                contacts += touched;
            }
        });
        return contacts;
    }

    // Every ship's and every floating container's state, and the random
    // generator's, as text: one comparison shows the first difference.
    std::vector<std::string> State() const {
        std::vector<std::string> out;
        for (const std::shared_ptr<Ship>& s : ships)
            out.push_back("ship " + std::to_string(Bits(s->XPos)) + " " + std::to_string(Bits(s->YPos)) +
                          " " + std::to_string(Bits(s->XSpeed)) + " " + std::to_string(Bits(s->YSpeed)) +
                          " " + std::to_string(Bits(s->TurnSpeed)) + " " + std::to_string(Bits(s->Armor)) +
                          " " + std::to_string(s->Removed) + " " + std::to_string(s->CurrentDeathSequence) +
                          " " + std::to_string(s->GetFreeCargoCells()));
        for (const std::shared_ptr<Commodity>& c : Commodity::AllCommodityList.ToArray())
            out.push_back("goods " + std::to_string(c->TypeIndex) + " " + std::to_string(Bits(c->XPos)) +
                          " " + std::to_string(Bits(c->YPos)) + " " + std::to_string(Bits(c->XSpeed)) + " " +
                          std::to_string(c->RealComCount) + " " + std::to_string(c->Removed));
        out.push_back("random " + std::to_string(RndSeed()));
        return out;
    }

    // Three frames of one pass: the ships move on and the grids re-bin
    // between them.
    template <class Pass> std::vector<std::string> Frames(Pass&& pass, std::vector<int32_t>& counts) {
        std::vector<std::string> all;
        SeedRnd(41);
        for (int frame = 0; frame < 3; ++frame) {
            counts.push_back(pass());
            for (const std::string& line : State())
                all.push_back(std::to_string(frame) + " " + line);
            for (const std::shared_ptr<Ship>& s : ships) {
                s->XPos += s->XSpeed;
                s->YPos += s->YSpeed;
            }
            Ship::ShipGrid->Update();
            Commodity::CommodityUpdateGrid->Update();
        }
        return all;
    }
};

TEST_F(ContactPassTest, ShipPassResolvesWhatTheWholeCellsResolveInTheSameOrder) {
    // The fixture's grid cells are 1000 wide: the squares sit on cell borders.
    const Layout layouts[] = {
        {"pairs", 144, 700, 700, 0, true, false, 0, 0, false},
        {"swarm", 160, 850, 850, 320, false, false, 0, 0, false},
        {"pile", 40, 995, 995, 12, false, false, 0, 0, false},
        {"crowd", 300, 850, 850, 300, false, false, 0, 0, false},
        {"burst", 240, 1000, 1000, 0, false, true, 0, 0, false}, // ships pushed far from where indexed
        {"frail swarm", 160, 850, 850, 320, false, false, 0.5f, 0, false},
        {"dying swarm", 120, 850, 850, 260, false, false, 0, 0.3f, false},
        {"oddities", 120, -160, -160, 320, false, false, 0.2f, 0.1f, true},
        {"heap", 100, 400, 400, 4, false, false, 0, 0, false}, // more touching than a walk resolves
        {"lingering crowd", 300, 850, 850, 300, false, false, 0.1f, 0, false, 0.3f},
        {"lingering heap", 100, 400, 400, 4, false, false, 0, 0, false, 0.3f},
    };
    for (const Layout& layout : layouts) {
        for (uint32_t seed : {1u, 2u}) {
            std::vector<int32_t> before, after;
            Lay(layout, seed);
            const std::vector<std::string> expected = Frames([] { return WholeCellShipPass(); }, before);
            Lay(layout, seed);
            const std::vector<std::string> actual = Frames([] { return GameObject::ShipShipPass(); }, after);
            EXPECT_EQ(after, before) << layout.name << " " << seed;
            EXPECT_GT(before[0], 0) << layout.name; // the layout does touch
            ASSERT_EQ(actual.size(), expected.size()) << layout.name;
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(actual[i], expected[i]) << layout.name << " " << seed << " line " << i;
        }
    }
}

// A heap of ships at one point: each ship's walk stops at its share of
// contacts instead of meeting every other ship of the heap.
TEST_F(ContactPassTest, AHeapOfShipsCostsEachWalkItsShareOfContacts) {
    const Layout heap{"heap", 100, 400, 400, 4, false, false, 0, 0, false};
    Lay(heap, 1);
    // Unbounded, the heap would resolve about every pair (some 4,950); the
    // first walks part a few ships, so some later walks find fewer to meet.
    const int32_t most = heap.count * GameObject::kMaxShipContactsPerWalk;
    const int32_t contacts = GameObject::ShipShipPass();
    EXPECT_LE(contacts, most);
    EXPECT_GE(contacts, most * 3 / 4);
}

// A chain of heavy ships throws a light ship far past where it was indexed
// (each the width of two shapes), into a ship the near answer had left out as
// too far away: the walk goes on over the whole cells right after the first
// long push.
TEST_F(ContactPassTest, AShipPushedFarStillMeetsTheShipsItIsPushedInto) {
    const int32_t wide = AddCircleShape(100);
    for (int32_t t : {hull, bare}) {
        Hull(t).ColShape = t == hull ? wide + 1 : 0;
        Hull(t).Image = TImage::FromPixmaps({TPixmap::Filled(100, 100, 1, 2, 3)});
    }
    const auto lay = [&] {
        ClearWorld();
        ships.clear();
        std::mt19937 rng(3);
        // Shapeless ships fill the two cells, so the pass takes the index.
        for (int32_t i = 0; i < 40; ++i)
            Add(bare, -900 + static_cast<float>(i % 8) * 220, 50 + static_cast<float>(i / 8) * 200, rng);
        // The light ship (the last) is walked first. Its cells' ships are
        // walked from the last filed, and re-binning files the western three
        // in reverse: each heavy ship throws it 200 units west onto the next.
        for (const float x : {-97.0f, -295.0f, -493.0f, 101.0f, 100.0f}) {
            const std::shared_ptr<Ship> s = Add(hull, x, 500, rng);
            s->XSpeed = s->YSpeed = s->TurnSpeed = 0;
            s->Angle = 0;
            s->CurrentMass = x == 100.0f ? 1.0f : 1000.0f;
        }
        Ship::ShipGrid->Update();
    };
    std::vector<int32_t> before, after;
    lay();
    const std::vector<std::string> expected = Frames([] { return WholeCellShipPass(); }, before);
    const float reached = ships.back()->XPos;
    lay();
    const std::vector<std::string> actual = Frames([] { return GameObject::ShipShipPass(); }, after);
    EXPECT_EQ(after, before);
    EXPECT_LT(reached, -600) << "the light ship is thrown past the last heavy ship";
    EXPECT_EQ(actual, expected);
}

TEST_F(ContactPassTest, PickupPassTakesAndBumpsWhatTheWholeCellsGiveInTheSameOrder) {
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t hullType; // hold has room for nine items, hull none
        int32_t goods;
        uint8_t shellsCollectable; // 0: wreckage no ship takes, which a bump still meets
    };
    const Case cases[] = {{"collect on touch", 0, hold, 400, 1},
                          {"bump", 2, hull, 600, 1},
                          {"collect or bump", 2, hold, 600, 1},
                          {"collect on touch, shells never", 0, hold, 400, 0},
                          {"collect or bump, shells never", 2, hold, 600, 0}};
    for (const Case& c : cases) {
        General.ComCollectionMode = c.mode;
        Com(kShells).Collectable = c.shellsCollectable;
        const auto lay = [&] {
            ClearWorld();
            ships.clear();
            std::mt19937 rng(9);
            std::uniform_real_distribution<float> unit(0, 1);
            for (int32_t i = 0; i < 60; ++i)
                Add(c.hullType, 700 + unit(rng) * 600, 700 + unit(rng) * 600, rng);
            for (int32_t i = 0; i < c.goods; ++i) {
                const std::shared_ptr<Commodity> com =
                    Commodity::Create(unit(rng) < 0.7f ? kOre : kShells, 0, 0);
                com->XPos = 700 + unit(rng) * 600;
                com->YPos = 700 + unit(rng) * 600;
                com->RealComCount = 1 + static_cast<int32_t>(unit(rng) * 12);
            }
            Ship::ShipGrid->Update();
            Commodity::CommodityUpdateGrid->Update();
        };
        std::vector<int32_t> unused;
        lay();
        const std::vector<std::string> start = State();
        const std::vector<std::string> expected = Frames(
            [] {
                // The pass as it was: no near index.
                EachShipLastFirst([](Ship& ship) { ship.CollectNearbyCommodities(); });
                return 0;
            },
            unused);
        lay();
        const std::vector<std::string> actual = Frames(
            [] {
                GameObject::ShipCommodityPass();
                return 0;
            },
            unused);
        ASSERT_EQ(actual.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << c.name << " line " << i;
        // Goods were taken, or bumped from where they lay.
        std::vector<std::string> goods, goodsAtStart;
        for (const std::string& line : State())
            if (line.starts_with("goods")) goods.push_back(line);
        for (const std::string& line : start)
            if (line.starts_with("goods")) goodsAtStart.push_back(line);
        EXPECT_NE(goods, goodsAtStart) << c.name;
    }
}

} // namespace
