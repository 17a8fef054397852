/*
 * Holds the interface texts; Init restores both their number and emptiness.
 */
#include "core/Language.h"

std::vector<std::string> Language::Text(Language::TextCount);

void Language::Init() {
    Text.assign(TextCount, std::string());
}
