// Prices and trade tests of one commodity at many stations at once, for the
// AI traders, who weigh every station of a sector against the others each
// time they choose. Each answer equals the single station's call named; the
// work that depends only on the commodity is done once per list.
#pragma once

#include "economy/Station.h"

#include <cstdint>
#include <memory>
#include <vector>

// prices[i] = stations[i]->GetPrice (com, 0, 1, 0, exact).
void UnitPricesOf(int32_t com, uint8_t exact, const std::vector<std::shared_ptr<Station>>& stations,
                  std::vector<int32_t>& prices);

// totals[i] = stations[i]->GetTradeTotal (com, count, 1, exact).
void TradeTotalsOf(int32_t com, int32_t count, uint8_t exact, const std::vector<std::shared_ptr<Station>>& stations,
                   std::vector<int64_t>& totals);

// trades[i] = stations[i]->CanBuy (com, ship) for bit 2, CanSell for bit 1.
void TradesWith(int32_t com, uint8_t bit, const GameObject* ship, const std::vector<std::shared_ptr<Station>>& stations,
                std::vector<uint8_t>& trades);
