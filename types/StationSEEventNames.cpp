#include "types/StationSEEventNames.h"

#include "core/Text.h"

#include <string>

int32_t StationSEEventNames::TypeFromName(std::string_view name) {
    if (EqualsNoCase(name, "ShipLanded")) return 1;
    if (EqualsNoCase(name, "ShipTakeOff")) return 2;
    if (EqualsNoCase(name, "ShipProdFinished")) return 3;
    constexpr std::string_view kCustom = "custom";
    const std::string lower = ToLower(name);
    if (lower.find(kCustom) == std::string::npos) return 0;
    // One pass from the left, as a text replacement would: "cucustomstom" leaves "custom".
    std::string rest;
    for (size_t at = 0; at < lower.size();) {
        if (lower.compare(at, kCustom.size(), kCustom) == 0) {
            at += kCustom.size();
        } else {
            rest += lower[at++];
        }
    }
    // Unsigned, so "custom-2147483648" wraps like the data's integers instead of overflowing.
    const int32_t number = StrToInt(Trim(rest));
    const uint32_t magnitude =
        number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    return static_cast<int32_t>(magnitude + 4u);
}

bool StationSEEventNames::IsTypeName(std::string_view name) {
    return TypeFromName(name) != 0;
}
