#include "economy/SectorGrid.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorDistance.h"
#include "economy/Station.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "world/Camera.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

int32_t SectorGridMinX = 0, SectorGridMinY = 0, SectorGridXNum = 0, SectorGridYNum = 0, SectorGridSize = 0,
        SectorGridDefaultObjectNum = 0;
TListArray<Sector> AllSectorList(50);
TListArray<CommodityDemand> AllCommodityDemandList(2);
TListArray<ShipDemand> AllShipDemandList(2);
int32_t PopulatedSectorCount = 0;
std::weak_ptr<Sector> SectorUpdateResume;
float ExecuteISTTimer = 0, ExecuteSDTimer = 0;
std::vector<std::shared_ptr<Sector>> SectorGrid::Cells;
bool SectorGrid::Exists = false;

namespace {
// The most sectors a grid may have: 100 x 100 run within a frame's budget.
constexpr int64_t kSectorGridMaxCells = 10'000;
// A list grows by at most this many entries at a time, however large the grid.
constexpr int64_t kSectorGridMaxListStep = 100'000;
int32_t DemandListStep(int32_t kinds, int64_t cells) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{kinds} * cells / 2, 2, kSectorGridMaxListStep));
}
} // namespace

bool SectorGrid::IsInitialized() {
    return Exists;
}

bool SectorGrid::Init(int32_t minX, int32_t minY, int32_t columns, int32_t rows, int32_t sectorSize,
                      int32_t defaultObjectNum) {
    if (General.SectorsActive == 0 || Exists) return false;
    if (columns < 1 || rows < 1 || sectorSize < 1 || defaultObjectNum < 1) return false;
    // Every sector is updated every frame: a grid beyond what a frame can run
    // on an ordinary machine (and what memory holds) is refused, and said so.
    const int64_t cells = int64_t{columns} * rows;
    if (cells > kSectorGridMaxCells) {
        WriteLog("...WARNING: SectorGrid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                 " sectors is larger than " + std::to_string(kSectorGridMaxCells) + " sectors - refused");
        return false;
    }
    AllSectorList = TListArray<Sector>(static_cast<int32_t>(std::min(cells, kSectorGridMaxListStep)));
    AllCommodityDemandList = TListArray<CommodityDemand>(DemandListStep(CommodityTypes::TypeCount(), cells));
    CommodityDemand::ClearGoodIndex();
    AllShipDemandList = TListArray<ShipDemand>(DemandListStep(FractionTypes::TypeCount(), cells));
    SectorGridMinX = minX;
    SectorGridMinY = minY;
    SectorGridXNum = columns;
    SectorGridYNum = rows;
    SectorGridSize = sectorSize;
    SectorGridDefaultObjectNum = defaultObjectNum;
    Cells.assign(static_cast<size_t>(cells), nullptr);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            auto sector = Sector::Create(c, r);
            Cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = sector;
            AllSectorList.AddLast(sector);
        }
    Exists = true;
    return true;
}

std::shared_ptr<Sector> SectorGrid::GetSector(int32_t column, int32_t row) {
    if (!Exists) return nullptr;
    if (column < 0 || row < 0 || column >= SectorGridXNum || row >= SectorGridYNum) return nullptr;
    return Cells[static_cast<size_t>(row) * static_cast<size_t>(SectorGridXNum) +
                 static_cast<size_t>(column)];
}

bool SectorGrid::SectorToWorld(int32_t column, int32_t row, int32_t& x, int32_t& y) {
    x = SectorToWorldX(column);
    y = SectorToWorldY(row);
    return true;
}

int32_t SectorGrid::SectorToWorldX(int32_t column) {
    return SaturateToInt(int64_t{SectorGridMinX} + Round(static_cast<double>(SectorGridSize) * column));
}

int32_t SectorGrid::SectorToWorldY(int32_t row) {
    return SaturateToInt(int64_t{SectorGridMinY} + Round(static_cast<double>(SectorGridSize) * row));
}

bool SectorGrid::WorldToSector(int32_t x, int32_t y, int32_t& column, int32_t& row) {
    if (SectorGridSize <= 0) {
        column = SectorGridMinX;
        row = SectorGridMinY;
        return false;
    }
    column = TruncToInt(std::floor((static_cast<double>(x) - SectorGridMinX) / SectorGridSize));
    row = TruncToInt(std::floor((static_cast<double>(y) - SectorGridMinY) / SectorGridSize));
    return true;
}

bool SectorGrid::GetObjectSector(const GameObject& obj, int32_t& column, int32_t& row) {
    return WorldToSector(TruncToInt(obj.XPos), TruncToInt(obj.YPos), column, row);
}

float SectorGrid::SectorDistance(int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB) {
    return SectorDistanceFrom(columnA, rowA).To(columnB, rowB);
}

SectorDistanceFrom::SectorDistanceFrom(int32_t column, int32_t row)
    : x_(static_cast<float>(SectorGrid::SectorToWorldX(column))),
      y_(static_cast<float>(SectorGrid::SectorToWorldY(row))) {
    const auto x0 = static_cast<float>(SectorGrid::SectorToWorldX(0));
    const auto y0 = static_cast<float>(SectorGrid::SectorToWorldY(0));
    const auto x1 = static_cast<float>(SectorGrid::SectorToWorldX(SectorGridXNum - 1));
    const auto y1 = static_cast<float>(SectorGrid::SectorToWorldY(SectorGridYNum - 1));
    diagonal_ = GetDistance(x0, y0, x1, y1);
}

float SectorDistanceFrom::To(int32_t column, int32_t row) const {
    // A grid of one sector has no diagonal: everything is here.
    if (!(diagonal_ > 0)) return 0;
    const auto x = static_cast<float>(SectorGrid::SectorToWorldX(column));
    const auto y = static_cast<float>(SectorGrid::SectorToWorldY(row));
    return GetDistance(x_, y_, x, y) / diagonal_;
}

namespace {

// The walk of SectorPath: take (sector) for each sector of the line in
// order, the end's last; a take that answers false ends the walk.
template <class Take> void WalkSectorPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Take&& take) {
    int32_t cx = 0, cy = 0, ex = 0, ey = 0;
    SectorGrid::WorldToSector(x1, y1, cx, cy);
    SectorGrid::WorldToSector(x2, y2, ex, ey);
    // The walk steps along the major axis (x only when it is strictly the
    // longer) and moves the other coordinate by the usual error term, which
    // after i steps has moved it k(i) = ceil((2 i |minor| - |major|) / (2 |major|))
    // times (never below 0). Cells outside the grid are walked but never
    // listed, so only the steps whose major coordinate lies in the grid are
    // visited: a walk between far-off points costs no more than the grid is wide.
    const int64_t dx = int64_t{ex} - cx, dy = int64_t{ey} - cy;
    const bool xMajor = std::llabs(dy) < std::llabs(dx);
    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t majorStart = xMajor ? cx : cy, minorStart = xMajor ? cy : cx;
    const int64_t majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1, minorSign = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const int64_t majorCells = xMajor ? SectorGridXNum : SectorGridYNum;
    // Steps i in [0, major) whose major coordinate majorStart + sign * i lies in [0, majorCells).
    int64_t from = 0, to = major - 1;
    if (majorSign > 0) {
        from = std::max(from, -majorStart);
        to = std::min(to, majorCells - 1 - majorStart);
    } else {
        from = std::max(from, majorStart - (majorCells - 1));
        to = std::min(to, majorStart);
    }
    for (int64_t i = from; i <= to; ++i) {
        const __int128 numerator = static_cast<__int128>(2) * i * minor - major;
        const int64_t k =
            numerator <= 0
                ? 0
                : static_cast<int64_t>((numerator + 2 * major - 1) / (2 * static_cast<__int128>(major)));
        const int64_t a = majorStart + majorSign * i, b = minorStart + minorSign * k;
        const int64_t column = xMajor ? a : b, row = xMajor ? b : a;
        if (column < 0 || row < 0 || column >= SectorGridXNum || row >= SectorGridYNum) continue;
        if (std::shared_ptr<Sector> sector =
                SectorGrid::GetSector(static_cast<int32_t>(column), static_cast<int32_t>(row)))
            if (!take(std::move(sector))) return;
    }
    if (std::shared_ptr<Sector> end = SectorGrid::GetSector(ex, ey)) take(std::move(end));
}

} // namespace

std::shared_ptr<TListArray<Sector>> SectorGrid::SectorPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                                           int32_t maxCount) {
    auto path = TListArray<Sector>::Create(
        TruncToInt(std::ceil((static_cast<double>(SectorGridXNum) + SectorGridYNum) / 2.0)));
    WalkSectorPath(x1, y1, x2, y2, [&](std::shared_ptr<Sector> sector) {
        path->AddLast(std::move(sector));
        return maxCount == -1 || path->ItemCount < maxCount;
    });
    return path;
}

std::shared_ptr<Sector> SectorGrid::SectorPathEntry(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index) {
    std::shared_ptr<Sector> entry;
    int32_t seen = 0;
    WalkSectorPath(x1, y1, x2, y2, [&](std::shared_ptr<Sector> sector) {
        if (seen++ < index) return true;
        entry = std::move(sector);
        return false;
    });
    return index >= 0 ? entry : nullptr;
}

bool SectorGrid::AssignObject(const std::shared_ptr<GameObject>& obj) {
    if (!obj || obj->Removed == 1 || obj->GetObjectKind() == ObjectKind::BGStaticLayer) return false;
    int32_t column = 0, row = 0;
    if (!GetObjectSector(*obj, column, row)) return false;
    const std::shared_ptr<Sector> sector = GetSector(column, row);
    if (!sector) return false;
    // A pilot never flies in a folded sector: it wakes as he comes in.
    if (sector->AddObject(obj, false) && sector->UpdateState == 0 && Sector::KeptLive(*obj))
        sector->SetActive(1, 0);
    return true;
}

namespace {

// A sector stays live while a player controls something in it, a camera
// follows something in it, or a camera is within the update radius of its
// square (edges included).
bool NearSector(const Sector& sector) {
    if (sector.ControlledObjects.ItemCount > 0) return true;
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& camera = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (camera && camera->FollowObject && camera->FollowObject->ParentSector.lock().get() == &sector)
            return true;
    }
    const double half = SectorGridSize / 2.0;
    const double cx = SectorGridMinX + static_cast<double>(sector.Column) * SectorGridSize + half;
    const double cy = SectorGridMinY + static_cast<double>(sector.Row) * SectorGridSize + half;
    const double reach = General.UpdateRadius + half;
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& camera = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (camera && std::abs(cx - camera->XPos) <= reach && std::abs(cy - camera->YPos) <= reach)
            return true;
    }
    return false;
}

// Every sector's frame reads a few lines of the sector, of the lists it
// keeps and of each object it holds (its folded stations above all), and
// thousands of sectors lie anywhere in memory: the loads, not the work, set
// the pace of the pass. Each sector is asked for ahead of its turn, in steps,
// since each step's addresses are in the lines the step before asked for.
// A prefetch only asks: nothing it reads changes what the frame does. The
// helpers are inlined by force: the compiler counts a function of prefetches
// alone as one without effects and drops every call to it.
[[gnu::always_inline]] inline void PrefetchLine(const void* address) {
    __builtin_prefetch(address);
}

// A list of a few goods' figures often straddles two lines: both are asked for.
template <class T> [[gnu::always_inline]] inline void PrefetchData(const std::vector<T>& values) {
    if (values.empty()) return;
    const auto first = reinterpret_cast<uintptr_t>(values.data());
    const auto last = reinterpret_cast<uintptr_t>(values.data() + values.size()) - 1;
    PrefetchLine(values.data());
    if (last / 64 != first / 64) PrefetchLine(reinterpret_cast<const void*>(last));
}

// The use count of an object that shared ownership made together with its
// count lies just before it, on the line before a quarter of the time: the
// pass copies the sector's and its stations' shared pointers, which write it.
[[gnu::always_inline]] inline void PrefetchCountOf(const void* object) {
    PrefetchLine(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(object) - sizeof(int64_t)));
}

// Steps 1 to 4, the sector's own fields first and its stations' event
// clocks last.
[[gnu::always_inline]] inline void PrefetchSectorFrame(const Sector& s, int step) {
    switch (step) {
    case 1:
        PrefetchCountOf(&s);
        for (const void* field :
             {static_cast<const void*>(&s.Column), static_cast<const void*>(&s.AllObjects),
              static_cast<const void*>(&s.Stations), static_cast<const void*>(&s.Production),
              static_cast<const void*>(&s.IdealStationNum), static_cast<const void*>(&s.AvgCountTimer),
              static_cast<const void*>(&s.AvgSellPriceTimer)})
            PrefetchLine(field);
        break;
    case 2:
        PrefetchData(s.AllObjects.Items);
        PrefetchData(s.Stations.Items);
        PrefetchData(s.Count);
        PrefetchData(s.Production);
        PrefetchData(s.IdealCount);
        PrefetchData(s.IdealStationNum);
        PrefetchData(s.AvgCountTimer);
        PrefetchData(s.AvgPriceTimer);
        PrefetchData(s.AvgSellPriceTimer);
        break;
    case 3:
        for (int32_t i = 0; i < s.AllObjects.ItemCount; ++i)
            if (const GameObject* obj = s.AllObjects.Items[static_cast<size_t>(i)].get()) {
                PrefetchLine(obj);
                PrefetchLine(&obj->YPos);
            }
        if (s.UpdateState == 0)
            for (int32_t i = 0; i < s.Stations.ItemCount; ++i)
                if (const Station* station = s.Stations.Items[static_cast<size_t>(i)].get()) {
                    PrefetchCountOf(station);
                    PrefetchLine(&station->CheckTime);
                    PrefetchLine(&station->TypeChangeTimer);
                    PrefetchLine(&station->ProductionFactorTimer);
                }
        break;
    default:
        if (s.UpdateState == 0)
            for (int32_t i = 0; i < s.Stations.ItemCount; ++i)
                if (const Station* station = s.Stations.Items[static_cast<size_t>(i)].get())
                    PrefetchData(station->LastActivation);
        break;
    }
}

// How many sectors ahead of its turn each step asks: its lines arrive before
// the next step reads them, and are still at hand when the sector's turn
// comes (asked further ahead, the pass measured no faster).
constexpr int32_t kPrefetchSteps[] = {6, 4, 2, 1};

} // namespace

bool SectorGrid::Update() {
    if (!Exists) return false;
    int32_t start = 0;
    if (const std::shared_ptr<Sector> resume = SectorUpdateResume.lock())
        start = AllSectorList.IndexOf(resume) + 1;
    SectorUpdateResume.reset();
    int32_t examined = 0;
    for (int32_t i = start; i < AllSectorList.ItemCount; ++i) {
        const std::shared_ptr<Sector> sector = AllSectorList.Items[static_cast<size_t>(i)];
        if (!sector) continue;
        sector->SetActive(NearSector(*sector) ? 1 : 0, 0);
        if (++examined >= General.SectorRadiusUpdatePerFrame && sector->Destroyed == 0) {
            SectorUpdateResume = sector;
            break;
        }
    }

    std::shared_ptr<TListArray<GameObject>> departed;
    for (int32_t i = 0; i < AllSectorList.ItemCount; ++i) {
        for (int step = 1; step <= 4; ++step) {
            const int32_t ahead = i + kPrefetchSteps[step - 1];
            if (ahead < AllSectorList.ItemCount)
                if (const Sector* next = AllSectorList.Items[static_cast<size_t>(ahead)].get())
                    PrefetchSectorFrame(*next, step);
        }
        const std::shared_ptr<Sector> sector = AllSectorList.Items[static_cast<size_t>(i)];
        if (!sector) continue;
        std::shared_ptr<TListArray<GameObject>> left = sector->Update();
        if (!left) continue;
        if (!departed)
            departed = std::move(left);
        else
            departed->AddAll(*left);
    }
    if (departed)
        for (int32_t i = 0; i < departed->ItemCount; ++i)
            AssignObject(departed->Items[static_cast<size_t>(i)]);

    // The transfers between sectors run on these two clocks; a clock that
    // passes its period starts again from 0.
    const float step = FrameTimerStep();
    ExecuteISTTimer += step;
    if (!(ExecuteISTTimer < General.SectorISTSimDelay)) {
        ExecuteISTTimer = 0;
        for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray())
            if (sector) sector->ExecuteSendComSchedules();
    }
    ExecuteSDTimer += step;
    if (!(ExecuteSDTimer < General.SectorSDSimDelay)) {
        ExecuteSDTimer = 0;
        for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray())
            if (sector) sector->ExecuteSendShipSchedules();
    }
    return true;
}

bool SectorGrid::Clear() {
    if (!Exists) return false;
    for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
        if (const std::shared_ptr<Sector>& sector = AllSectorList.Items[static_cast<size_t>(i)])
            sector->Destroy();
    Cells.clear();
    AllSectorList.Clear();
    AllCommodityDemandList.Clear();
    CommodityDemand::ClearGoodIndex();
    AllShipDemandList.Clear();
    Exists = false;
    return true;
}
