// A ship's sensor factor: the strongest jamming of the areas that hold it,
// looked up again only every SASRMDelay.
#include "world/WorldTestSupport.h"

#include "world/SpecialArea.h"

namespace {

class ShipSensorFactorTest : public WorldFixture {
  protected:
    // A jamming area of that strength, full within 250 and gone at 700, that
    // has already picked up the ships around it.
    static std::shared_ptr<SpecialArea> Static(int32_t x, int32_t y, int32_t strength) {
        auto area = SpecialArea::Create(SpecialArea::RadarJam, x, y, 700, 250);
        area->DefaultCount = strength;
        area->SetActive(1);
        area->Update();
        return area;
    }
    // The factor once the timer has run out.
    static float Refreshed(Ship& ship) {
        ship.SensorTimer = General.SASRMDelay;
        const float f = ship.GetSensorFactor();
        EXPECT_EQ(ship.SensorTimer, 0);
        return f;
    }
};

TEST_F(ShipSensorFactorTest, InsideTheStaticTheSensorsFadeAndTwoAreasGiveTheSmallerFactor) {
    AddShipType(0, 0);
    auto inside = TestShip::Make(0, 0, 0);
    auto outside = TestShip::Make(0, 5000, 0);
    inside->SetActive(1);
    outside->SetActive(1);
    EXPECT_EQ(inside->GetSensorFactor(), 1.0f) << "a new ship sees fully";
    auto strong = Static(0, 0, 80);
    EXPECT_NEAR(Refreshed(*inside), 0.2f, 1e-6);
    EXPECT_EQ(Refreshed(*outside), 1.0f);
    auto weak = Static(100, 0, 50);
    EXPECT_EQ(inside->AreaLinks.ItemCount, 2);
    EXPECT_NEAR(Refreshed(*inside), 0.2f, 1e-6) << "the smaller of 0.2 and 0.5";
    strong->Remove();
    EXPECT_NEAR(Refreshed(*inside), 0.5f, 1e-6);
}

TEST_F(ShipSensorFactorTest, TheFactorChangesAtMostOnceEverySASRMDelay) {
    AddShipType(0, 0);
    auto ship = TestShip::Make(0, 0, 0);
    ship->SetActive(1);
    auto area = Static(0, 0, 80);
    ship->SensorTimer = General.SASRMDelay - 1;
    EXPECT_EQ(ship->GetSensorFactor(), 1.0f) << "not yet looked up";
    EXPECT_EQ(ship->SensorTimer, General.SASRMDelay - 1);
    EXPECT_NEAR(Refreshed(*ship), 0.2f, 1e-6);
    area->Remove();
    ship->SensorTimer = General.SASRMDelay - 1;
    EXPECT_NEAR(ship->GetSensorFactor(), 0.2f, 1e-6) << "the last answer stands";
    EXPECT_EQ(Refreshed(*ship), 1.0f);
}

} // namespace
