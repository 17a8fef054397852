// The sectors as a developer sees them, through the draw recorder: a
// sector's overlay in the view and the grid's map of populations.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "platform/DrawRecorder.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <functional>
#include <optional>
#include <tuple>

namespace {

// Checks the developer overlays by recording draw calls instead of looking at pixels. SetUp fixes
// the screen size, the camera and the display names that the expected positions and texts rest on.
// Each test builds a small grid, runs a draw through Record, and then searches the returned calls
// for rectangles, lines and exact strings. The recorder and the camera are shared static state, so
// SetUp resets the camera and TearDown empties the recorder before the base fixture cleans up.
class SectorDebugDrawTest : public SectorFixture {
  protected:
    void SetUp() override {
        SectorFixture::SetUp();
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        Camera::CameraOffsetX = Camera::CameraOffsetY = 0;
        Com(kOre).TypeName = "ore";
        Com(kCrate).TypeName = "crates";
        Fraction::Types[kRed].MemberName = "red";
    }
    // Stopping comes first so that a draw which left early by an exception cannot keep the
    // recorder running into the next test.
    void TearDown() override {
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        SectorFixture::TearDown();
    }

    // The result refers to the recorder's own list, not a copy, so finish checking one recording
    // before starting the next.
    static const std::vector<DrawCall>& Record(const std::function<void()>& draw) {
        DrawRecorder::Start();
        draw();
        DrawRecorder::Stop();
        return DrawRecorder::Calls();
    }
    // Matches the whole string and returns a copy of the first hit, so a text drawn twice is
    // judged by its earlier call.
    static std::optional<DrawCall> TextCall(const std::vector<DrawCall>& calls, const std::string& text) {
        for (const DrawCall& c : calls)
            if (c.Op == DrawOp::Text && c.Text == text) return c;
        return std::nullopt;
    }
    // A missing text ends just this helper, before the optional is dereferenced; the calling test
    // carries on with its other checks.
    static void ExpectTextAt(const std::vector<DrawCall>& calls, const std::string& text, float x, float y) {
        const std::optional<DrawCall> c = TextCall(calls, text);
        ASSERT_TRUE(c) << text;
        EXPECT_EQ(c->X, x) << text;
        EXPECT_EQ(c->Y, y) << text;
    }
};

TEST_F(SectorDebugDrawTest, AnOverlayIsDrawnOnlyWhereTheSquareMeetsTheView) {
    // A sector of 500 against the 800 x 600 screen: drawn while one unit of
    // it lies inside.
    struct Case {
        int32_t minX, minY;
        bool drawn;
    };
    // Touching edges do not count: at -500 the right edge falls on 0 and nothing is drawn, at -499
    // it reaches 1. At the far side 800 is already outside and 799 inside.
    for (const Case c :
         {Case{-500, 0, false}, Case{-499, 0, true}, Case{800, 0, false}, Case{799, 0, true},
          Case{0, -500, false}, Case{0, -499, true}, Case{0, 600, false}, Case{0, 599, true}}) {
        SCOPED_TRACE(std::to_string(c.minX) + "," + std::to_string(c.minY));
        ResetWorld();
        ASSERT_TRUE(SectorGrid::Init(c.minX, c.minY, 1, 1, 500, 20));
        const std::shared_ptr<Sector> s = SectorGrid::GetSector(0, 0);
        // DrawDebugInfo returns true even for a square out of view, so visibility is judged by
        // whether calls were recorded.
        const auto& calls = Record([&] { EXPECT_TRUE(s->DrawDebugInfo(nullptr)); });
        EXPECT_EQ(!calls.empty(), c.drawn);
    }
    // The camera's drawing offset moves the square.
    ResetWorld();
    // The square spans -600 to -100, out of view, until the offset of 200 shifts it to -400 to
    // 100.
    ASSERT_TRUE(SectorGrid::Init(-600, 0, 1, 1, 500, 20));
    Camera::CameraOffsetX = 200;
    EXPECT_FALSE(Record([] { SectorGrid::GetSector(0, 0)->DrawDebugInfo(nullptr); }).empty());
}

TEST_F(SectorDebugDrawTest, AnOverlayListsObjectsStockProductionShipsAndPeopleInItsColumns) {
    const int32_t hull = AddHull(1, 1, 0);
    Hull(hull).TypeName = "skiff";
    Hull(hull).PopulationCount = 3;
    ASSERT_TRUE(SectorGrid::Init(10, 20, 1, 1, 2000, 20));
    const std::shared_ptr<Sector> s = SectorGrid::GetSector(0, 0);
    for (int32_t i = 0; i < 12; ++i) {
        std::shared_ptr<Ship> ship = Ship::Create(hull, 100, 100);
        ship->Name = "s" + std::to_string(i);
        s->AddObject(ship, true);
    }

    // Live: the filled square, the name, and the objects ten to a column.
    const auto& live = Record([&] { s->DrawDebugInfo(nullptr); });
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live[0].Op, DrawOp::Rect);
    // The fill is inset by one unit on each side: 10 + 1 = 11, and 2000 - 2 = 1998.
    EXPECT_EQ(live[0].X, 11);
    EXPECT_EQ(live[0].Width, 1998);
    EXPECT_EQ((std::tuple{live[0].R, live[0].G, live[0].B}), (std::tuple{0, 16, 31}));
    EXPECT_EQ(live[0].Blend, BlendMode::Light);
    ExpectTextAt(live, "SECTOR 0, 0", 10, 20);
    EXPECT_EQ(TextCall(live, "SECTOR 0, 0")->ScaleX, 2);
    ExpectTextAt(live, "<Ship 'skiff', 's0'>", 10, 50);
    ExpectTextAt(live, "<Ship 'skiff', 's9'>", 10, 140);
    ExpectTextAt(live, "<Ship 'skiff', 's10'>", 210, 50);

    // Abstract: no filled square; goods numbered from 1, ships and people
    // from line 58 on.
    ASSERT_TRUE(s->SetActive(0, 1));
    s->AddShipCount(kRed, hull, 2);
    // The lists are sized to the commodity count first, so that indexing them by commodity stays
    // in range.
    s->TradeMode.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    s->TradeMode[kOre] = 1;
    s->TradeMode[kCrate] = 3;
    s->Count.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    s->Count[kOre] = 30.6f;
    s->Production.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    s->Production[kCrate] = 0.001f;
    s->TradeStationNum.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    s->TradeStationNum[kOre] = 2;
    const auto& folded = Record([&] { s->DrawDebugInfo(nullptr); });
    ASSERT_FALSE(folded.empty());
    EXPECT_EQ(folded[0].Op, DrawOp::Line);
    EXPECT_EQ((std::tuple{folded[0].R, folded[0].G, folded[0].B}), (std::tuple{0, 96, 191}));
    // The figures are stock, stations and trade mode; 30.6 is rounded to 31, not cut.
    ExpectTextAt(folded, "<ComAmount, 'ore': 31, 2, 1>", 10, 170);
    ExpectTextAt(folded, "<ComAmount, 'crates': 0, 0, 3>", 10, 180);
    ExpectTextAt(folded, "<ComProduction, 'crates': 250, 0, 0>", 10, 400);
    // Line 58 on: all fractions, an empty line, red, an empty line, two more.
    ExpectTextAt(folded, "<ShipCount TOTAL TOTAL 2>", 10, 600);
    ExpectTextAt(folded, "<ShipCount TOTAL 'skiff' 2>", 10, 610);
    ExpectTextAt(folded, "<ShipCount 'red' TOTAL 2>", 10, 630);
    ExpectTextAt(folded, "<ShipCount 'red' 'skiff' 2>", 10, 640);
    // Two ships with a population of 3 each give 6.
    ExpectTextAt(folded, "<PopulationCount TOTAL 6>", 10, 680);
    ExpectTextAt(folded, "<PopulationCount 'red' 6>", 10, 690);
}

TEST_F(SectorDebugDrawTest, TheMapShadesEachCellByItsPeopleAgainstTheAverageAndMarksThePilot) {
    const int32_t hull = AddHull(1, 1, 0), type = AddStationType();
    Hull(hull).PopulationCount = 1;
    // Three sectors of 1,500 in a row: cells of 10 screen units.
    ASSERT_TRUE(SectorGrid::Init(-1500, 0, 3, 1, 1500, 20));
    const auto sector = [](int32_t column) { return SectorGrid::GetSector(column, 0); };
    // The overlays of the sectors in view come first.
    const auto& first = Record([&] { EXPECT_TRUE(SectorGrid::DrawDebugMap(nullptr)); });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].Blend, BlendMode::Light);
    EXPECT_TRUE(TextCall(first, "SECTOR 1, 0"));
    // Column 0 spans -1500 to 0, so it merely touches the left edge of the screen.
    EXPECT_FALSE(TextCall(first, "SECTOR 0, 0")) << "out of view";

    // Without populated sectors the average is 0 and every cell black.
    for (const auto& c : Record([] { SectorGrid::DrawDebugMap(nullptr); }))
        if (c.Op == DrawOp::Rect && c.Alpha == 0.5f) {
            // The shade divides by the average, so an average of 0 needs its own case.
            EXPECT_EQ(c.B, 0);
        }

    for (int32_t column : {0, 1, 2}) {
        // One station per sector, 10 units inside its corner, makes all three count as populated,
        // which fixes the divisor of the average at 3.
        const std::shared_ptr<Station> station = MakeStation(type, -1500 + 1500.0f * column + 10, 10);
        sector(column)->AddObject(station, true);
    }
    sector(0)->SetActive(0, 1);
    sector(0)->AddShipCount(kRed, hull, 10);
    sector(2)->SetActive(0, 1);
    sector(2)->AddShipCount(kGreen, hull, 2);
    std::shared_ptr<Ship> pilot = Ship::Create(hull, 750, 300);
    Player::Create(nullptr)->SetControlObject(pilot);
    // The first map's tables have aged.
    for (int32_t column : {0, 1, 2})
        sector(column)->PopulationTableTimer = 1e9f;
    // The overall population is kept on a clock of its own, so it is aged too, before
    // GetPopulation is asked below.
    Ship::PopulationTimer = 1e9f;
    const int32_t people = Ship::GetPopulation();
    ASSERT_EQ(PopulatedSectorCount, 3);
    const double average = people / 3.0;

    const auto& calls = Record([] { SectorGrid::DrawDebugMap(nullptr); });
    ExpectTextAt(calls, std::to_string(Round(average)), 200, 100);
    EXPECT_EQ(TextCall(calls, std::to_string(Round(average)))->ScaleX, 5);
    std::vector<DrawCall> cells;
    for (const DrawCall& c : calls)
        if (c.Op == DrawOp::Rect && c.Alpha == 0.5f) cells.push_back(c);
    ASSERT_EQ(cells.size(), 3u);
    const int32_t counted[] = {10, 0, 2};
    for (int32_t column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        const DrawCall& cell = cells[static_cast<size_t>(column)];
        EXPECT_EQ(cell.X, 200 + 10 * column);
        EXPECT_EQ(cell.Y, 100);
        EXPECT_EQ(cell.Width, 10);
        // The average maps to 128, half blue. With an average of 4, say, 2 people give 64, while
        // 10 give 320, capped at 255.
        EXPECT_EQ(cell.B, TruncToInt(std::min(255.0, counted[column] * 128 / average)));
        ExpectTextAt(calls, "[" + std::to_string(column) + ", 0]", 200.0f + 10 * column, 100);
    }
    EXPECT_EQ(cells[0].B, 255) << "twice the average and more is full blue";
    // The marker is drawn last, so that no cell covers it.
    const DrawCall& marker = calls.back();
    EXPECT_EQ(marker.Op, DrawOp::Rect);
    EXPECT_EQ(marker.Width, 2);
    // World distance from the grid's corner is scaled to cells: 2250 / 1500 x 10 = 15, so the
    // marker stands at 215, and at 102 down.
    EXPECT_FLOAT_EQ(marker.X, 200 + (750 + 1500) / 1500.0f * 10);
    EXPECT_FLOAT_EQ(marker.Y, 100 + 300 / 1500.0f * 10);
    EXPECT_EQ((std::tuple{marker.R, marker.G, marker.B}), (std::tuple{255, 255, 255}));

    // No grid, no map.
    ResetWorld();
    EXPECT_FALSE(SectorGrid::DrawDebugMap(nullptr));
}

} // namespace
