// The small reads and writes the sector's sources share: the sector goods,
// a station type's column for a commodity, matrix cells that read 0 beyond
// their size, and the one way a real reaches a sector's stock.
#pragma once

#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/Station.h"
#include "types/CommodityTypes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

// The goods of the abstract economy (SECTORSIM), in member-list order.
inline const std::vector<int32_t>& SectorGoods() {
    return CommodityTypes::SysTypeMembers[CommodityTypes::SysSectorSim];
}

inline bool IsSysType(int32_t com, int32_t sysType) {
    return CommodityTypes::HasRow(com) &&
           (CommodityTypes::Types[static_cast<size_t>(com)].SystemType >> sysType & 1) != 0;
}

// The station type's production, target and trade mode for com; none for an
// unknown type or a commodity beyond its columns.
inline const StationCommodityInfo* StationInfo(int32_t stationType, int32_t com) {
    if (!StationTypes::HasRow(stationType) || com < 0) return nullptr;
    const std::vector<StationCommodityInfo>& info =
        StationTypes::Types[static_cast<size_t>(stationType)].CommodityInfo;
    return static_cast<size_t>(com) < info.size() ? &info[static_cast<size_t>(com)] : nullptr;
}

inline uint8_t TypeTradeMode(const Station& station, int32_t com) {
    const StationCommodityInfo* info = StationInfo(station.TypeIndex, com);
    return info ? info->TradeMode : 0;
}

inline void AddSaturating(int32_t& cell, int64_t delta) {
    cell = SaturateToInt(int64_t{cell} + delta);
}

inline int32_t MatrixValue(const std::vector<std::vector<int32_t>>& matrix, int64_t row, int64_t column) {
    if (row < 0 || column < 0 || static_cast<uint64_t>(row) >= matrix.size()) return 0;
    const std::vector<int32_t>& cells = matrix[static_cast<size_t>(row)];
    return static_cast<uint64_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : 0;
}

// The write access to a matrix cell, the matrix grown when needed.
inline int32_t& MatrixCell(std::vector<std::vector<int32_t>>& matrix, size_t row, size_t column) {
    if (row >= matrix.size()) matrix.resize(row + 1);
    std::vector<int32_t>& cells = matrix[row];
    if (column >= cells.size()) cells.resize(column + 1, 0);
    return cells[column];
}

template <class T> T& Sector::CellOf(std::vector<T>& values, int32_t index, T fill) {
    const auto i = static_cast<size_t>(index);
    if (i >= values.size()) values.resize(i + 1, fill);
    return values[i];
}

// A real from data that is not finite stands for nothing: once in a stock,
// infinity and NaN would spread through every later sum.
inline double FiniteOrZero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// Stores a new stock: finite, within what a float holds, 0 for NaN.
inline void StoreCount(float& cell, double value) {
    if (std::isnan(value)) value = 0;
    cell = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
