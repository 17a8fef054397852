// One frame of the outfitter into the draw recorder: the input and drawing of
// a 20 x 20 cargo hold of 400 loaded 1 x 1 items and of both slot panels with
// 24 slots each, among 200 commodity types. The share is that frame of a
// 60 Hz frame (16.7 ms). Beside it the same frame with the question a naive
// hold would ask, every commodity type of every item, whether it has a bar;
// "bars" counts what those questions find, so both frames show the same bars.
#include "FrameTiming.h"

#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ItemCategoryTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTypes = 200;
constexpr int32_t kEquipSide = 20;
constexpr int32_t kEquipSlots = 48; // half of them passive

struct Outfitter {
    std::shared_ptr<Ship> Craft;

    Outfitter() {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        SetClockSource([] { return 4'321'000; });
        for (int32_t t = 0; t < kTypes; ++t)
            Commodity::AddType("COM" + std::to_string(t));
        Fraction::AddType("FREE");
        ItemCategory::AddType("GEAR");
        ItemCategory::AddType("AMMO");
        Ship::AddType("HAULER");
        ResizeAllCrossTables();
        const ImagePtr box = TImage::FromPixmaps({TPixmap::Filled(40, 30, 90, 90, 90)}, 0);
        Style.EMEquipSlotBG = box;
        CommodityRow& item = Commodity::Types[0];
        item.CargoWidth = item.CargoHeight = 1;
        item.CargoImage = TImage::FromPixmaps({TPixmap::Filled(30, 30, 60, 60, 60)}, 0);
        item.AmmoList[1] = 20;
        item.AmmoList[2] = 20;
        for (int32_t a : {1, 2}) {
            Commodity::Types[static_cast<size_t>(a)].ItemCategory = 1;
            Commodity::Types[static_cast<size_t>(a)].AmmoSize = 1;
        }
        ShipRow& hull = Ship::Types[0];
        hull.TypeCargoWidth = hull.TypeCargoHeight = kEquipSide;
        hull.Mass = 10;
        Ship::SetEquipmentSlotCount(0, kEquipSlots);
        for (int32_t s = 0; s < kEquipSlots; ++s) {
            hull.EquipmentSlots[static_cast<size_t>(s)].SupportList = {1, 0};
            hull.EquipmentSlots[static_cast<size_t>(s)].Passive = s % 2 == 1 ? 1 : 0;
        }
        Craft = Ship::Create(0, 0, 0);
        Craft->ResizeCargoGrid(false);
        std::vector<int32_t> load(static_cast<size_t>(kTypes), 0);
        load[1] = 7;
        load[2] = 5;
        for (int32_t x = 0; x < kEquipSide; ++x)
            for (int32_t y = 0; y < kEquipSide; ++y)
                Craft->SetCargo(x, y, 0, 0, &load, -1, 0);
    }
    ~Outfitter() {
        Craft.reset();
        ClearWorld();
        ResetData();
        SetClockSource(nullptr);
    }

    void Frame() {
        DrawRecorder::Start();
        Craft->CargoHoldInput(200, 300, 0, 0, nullptr);
        Craft->SlotPanelInput(600, 300, 0, 0, nullptr);
        Craft->PassiveSlotPanelInput(400, 560, 0, 0, nullptr);
        Craft->DrawCargoHold(200, 300, 0, 0, nullptr);
        Craft->DrawSlotPanel(600, 300, 0, 0, nullptr);
        Craft->DrawPassiveSlotPanel(400, 560, 0, 0, nullptr);
        DrawRecorder::Stop();
        DrawRecorder::Clear();
    }
    // What a naive hold asks besides: every type of every item.
    int64_t AskEveryType() {
        int64_t bars = 0;
        const std::vector<int32_t> sums(2, 12);
        for (int32_t x = 0; x < kEquipSide; ++x)
            for (int32_t y = 0; y < kEquipSide; ++y)
                for (int32_t c = kTypes - 1; c >= 0; --c)
                    bars += Craft->IsCargoAmmoBarShown(x, y, c, sums) ? 1 : 0;
        return bars;
    }
};

void BM_EquipWindowFrame(benchmark::State& state) {
    Outfitter outfitter;
    ReportFrameShares(state, TimeFrames(state, [&] { outfitter.Frame(); }));
}
BENCHMARK(BM_EquipWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_EquipWindowFrameAskingEveryType(benchmark::State& state) {
    Outfitter outfitter;
    int64_t bars = 0;
    ReportFrameShares(state, TimeFrames(state, [&] {
                          outfitter.Frame();
                          bars = outfitter.AskEveryType();
                      }));
    state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_EquipWindowFrameAskingEveryType)->Unit(benchmark::kMicrosecond);

} // namespace
