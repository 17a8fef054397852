#include "economy/SectorGrid.h"

#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "world/GameObject.h"

#include <cmath>

int32_t SectorGridMinX = 0, SectorGridMinY = 0, SectorGridXNum = 0, SectorGridYNum = 0, SectorGridSize = 0,
        SectorGridDefaultObjectNum = 0;
TListArray<Sector> AllSectorList(50);
std::vector<std::shared_ptr<Sector>> SectorGrid::Cells;
bool SectorGrid::Exists = false;

uint8_t SectorGrid::Init(int32_t minX, int32_t minY, int32_t columns, int32_t rows, int32_t sectorSize,
                         int32_t defaultObjectNum) {
    if (General.SectorsActive == 0 || Exists) return 0;
    if (columns < 1 || rows < 1 || sectorSize < 1 || defaultObjectNum < 1) return 0;
    // A grid from data may be absurdly large; refuse what cannot be held
    // rather than exhaust memory.
    if (static_cast<int64_t>(columns) * rows > 1'000'000) return 0;
    SectorGridMinX = minX;
    SectorGridMinY = minY;
    SectorGridXNum = columns;
    SectorGridYNum = rows;
    SectorGridSize = sectorSize;
    SectorGridDefaultObjectNum = defaultObjectNum;
    AllSectorList.Clear();
    Cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            auto sector = Sector::Create(c, r);
            Cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = sector;
            AllSectorList.AddLast(sector);
        }
    Exists = true;
    return 1;
}

bool SectorGrid::IsInitialized() {
    return Exists;
}

uint8_t SectorGrid::Clear() {
    if (!Exists) return 0;
    for (const std::shared_ptr<Sector>& sector : Cells)
        if (sector) sector->Destroy();
    Cells.clear();
    AllSectorList.Clear();
    Exists = false;
    return 1;
}

std::shared_ptr<Sector> SectorGrid::GetSector(int32_t column, int32_t row) {
    if (!Exists) return nullptr;
    if (column < 0 || row < 0 || column >= SectorGridXNum || row >= SectorGridYNum) return nullptr;
    return Cells[static_cast<size_t>(row) * static_cast<size_t>(SectorGridXNum) +
                 static_cast<size_t>(column)];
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

bool SectorGrid::AssignObject(const std::shared_ptr<GameObject>& obj) {
    if (!obj || obj->Removed == 1 || obj->GetObjectKind() == ObjectKind::BGStaticLayer) return false;
    int32_t column = 0, row = 0;
    if (!GetObjectSector(*obj, column, row)) return false;
    const std::shared_ptr<Sector> sector = GetSector(column, row);
    if (!sector) return false;
    sector->AddObject(obj, 0);
    return true;
}

bool SectorGrid::Update() {
    // The sectors' own live and abstract states come with the sector
    // simulation; until then a grid only holds its objects.
    return Exists;
}
