/*
 * Resolves a value that names a row of another table into the number its column stores, and puts
 * that value into the texts logged for it.
 */
#include "types/TypeKeyTable.h"

std::string FillInValue(std::string_view text, std::string_view value) {
    std::string out(text);
    const size_t at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

void ReadTypeReference(const TypeReference& ref, std::string_view value, int32_t& column, int32_t ownRow,
                       int32_t depth, int32_t level) {
    // "0" is tested before the lookup: a type whose ID is "0" cannot be named here.
    if (value == "0" && ref.Form != ReferenceForm::Index) {
        column = ref.Form == ReferenceForm::IndexPlusOne ? 0 : ownRow;
        return;
    }
    if (ref.Table.TypeExists(value) != 1) {
        LogParserWarning(depth, level, FillInValue(ref.Unknown, value));
        return;
    }
    const int32_t index = ref.Table.GetTypeIndex(value);
    // Row 0 is a real row, so IndexPlusOne stores 1 for it and keeps 0 free for none; the other
    // forms store 0 unchanged.
    column = ref.Form == ReferenceForm::IndexPlusOne ? index + 1 : index;
    if (!ref.Found.empty()) LogParserInfo(depth, level, FillInValue(ref.Found, value));
}
