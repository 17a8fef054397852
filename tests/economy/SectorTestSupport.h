// A world for sector tests: the station fixture's types with ore, the gun and
// crates as sector goods (ore and crates traded), the sector simulation on,
// and a check that a sector's ship counts and population agree with its cells.
#pragma once

#include "StationTestSupport.h"

#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"

#include <map>

class SectorFixture : public StationFixture {
  protected:
    static constexpr int32_t kRed = 0, kGreen = 1, kBlue = 2;

    void SetUp() override {
        StationFixture::SetUp();
        General.SectorsActive = 1;
        for (int32_t c : {kOre, kGun, kCrate})
            Commodity::AddSysType(c, Commodity::SysSectorSim);
        Commodity::AddSysType(kOre, Commodity::SysCommodity);
        Commodity::AddSysType(kCrate, Commodity::SysCommodity);
        SectorUpdateResume.reset();
        ExecuteISTTimer = ExecuteSDTimer = 0;
    }

    // A grid of one 10,000-wide sector with its corner at the origin.
    static std::shared_ptr<Sector> OneSector() {
        EXPECT_TRUE(SectorGrid::Init(0, 0, 1, 1, 10000, 20));
        return SectorGrid::GetSector(0, 0);
    }

    // Row and column 0 are the sums of the cells, and the population is the
    // cells weighed by their types' PopulationCount.
    static void ExpectCountsAgree(const Sector& s) {
        const int32_t fractions = Fraction::TypeCount(), types = Ship::TypeCount();
        int64_t total = 0, people = 0;
        std::vector<int64_t> columns(static_cast<size_t>(types), 0);
        for (int32_t f = 0; f < fractions; ++f) {
            int64_t row = 0, population = 0;
            for (int32_t t = 0; t < types; ++t) {
                const int32_t n = s.GetShipCount(f, t);
                row += n;
                columns[static_cast<size_t>(t)] += n;
                population += int64_t{n} * Hull(t).PopulationCount;
            }
            EXPECT_EQ(s.GetShipCount(f, -1), row) << "fraction " << f;
            EXPECT_EQ(s.GetPopulation(f), population) << "fraction " << f;
            total += row;
            people += population;
        }
        for (int32_t t = 0; t < types; ++t)
            EXPECT_EQ(s.GetShipCount(-1, t), columns[static_cast<size_t>(t)]) << "type " << t;
        EXPECT_EQ(s.GetShipCount(-1, -1), total);
        EXPECT_EQ(s.GetPopulation(-1), people);
    }

    // Ships in space by fraction and type.
    static std::map<std::pair<int32_t, int32_t>, int32_t> LiveShips() {
        std::map<std::pair<int32_t, int32_t>, int32_t> ships;
        for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
            if (ship && ship->Removed == 0) ++ships[{ship->Fraction, ship->TypeIndex}];
        return ships;
    }
};
