// Ship trade offers: a complete ship for sale (ship type, equipment per slot,
// random cargo, armor factor, price range, title and description). Stations
// list the offer types they may roll; the offers they then hold are
// ShipTradeOffer objects of the same class, with a fixed price.
#pragma once

#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ShipTradeOfferRow : TypeRow {
    std::string Name;     // title in the ship trade screen
    ImageRef TitleImage;  // handle at its centre
    int32_t ShipType = 0; // ship type index of the ship sold
    // Per equipment slot of the ship sold: item commodity type index + 1; 0 = empty.
    std::vector<int32_t> Configuration;
    // Per slot, per commodity type: ammunition loaded into the slot's item.
    std::vector<std::vector<int32_t>> ConfigurationAmmo;
    // Per commodity type: least and most cargo of the ship sold (either may be larger).
    std::vector<std::array<int32_t, 2>> CargoContent;
    float ArmorMult = 1.0f;
    int32_t MinPrice = 0;
    int32_t MaxPrice = 0;
    int32_t PriceStep = 1;
    // The description lines, each followed by one blank.
    std::string Description;

    int32_t ConfigurationCount() const { return static_cast<int32_t>(Configuration.size()); }
};

class ShipTradeOfferTypes : public TypeTable<ShipTradeOfferRow> {
  public:
    // Brings every offer's CargoContent to the commodity type count. Always 1.
    static uint8_t ResizeCrossTables();
    // Resizes one offer's Configuration and ConfigurationAmmo to count slots and
    // every slot's ammunition to the commodity type count (new values 0). An
    // offer outside the table changes nothing. Always 1.
    static uint8_t SetConfigurationCount(int32_t offer, int32_t count);
};

// An offer a station holds: its offer type and the price rolled for it.
class ShipTradeOffer : public ShipTradeOfferTypes {
  public:
    int32_t OfferType = 0;
    int32_t CurrentPrice = 0;
};

// The ammunition of a configuration entry ("item|ammo=n|ammo=n"), one amount
// per commodity type, read up to the first field with an empty ID; each unknown
// ammunition ID is handed to unknown, which logs the block's own warning. Ship
// types' default configurations read their entries the same way.
std::vector<int32_t> ReadSlotAmmo(const std::string& entry,
                                  const std::function<void(const std::string& id)>& unknown);

// Handles one line of a SHIPTRADEOFFER block, the closing "[/SHIPTRADEOFFER]"
// included. List states: 0 the offer, 1 Configuration, 2 Description, 3
// CargoContent; the spare index is the next configuration slot. Block flag 0:
// a TitleImage line was read. Always 1.
uint8_t ParseShipTradeOfferLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                                KeySeenFlags& keySeen);

// The end of a SHIPTRADEOFFER block: the missing title warning, and the
// configuration grown to the ship type's equipment slots.
void ShipTradeOfferBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
