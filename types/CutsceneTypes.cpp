#include "types/CutsceneTypes.h"

#include "core/Text.h"

namespace {

size_t Count(int32_t count) {
    return static_cast<size_t>(count < 0 ? 0 : count);
}

// The first index in list whose Name matches name ignoring ASCII case; -1 when none.
template <class Resource> int32_t FindByName(const std::vector<Resource>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsNoCase(list[i].Name, name)) return static_cast<int32_t>(i);
    return -1;
}

uint8_t AsByteIndex(int32_t index) {
    return index < 0 || index >= 255 ? 255 : static_cast<uint8_t>(index);
}

} // namespace

uint8_t CutsceneTypes::SetGfxResourceCount(int32_t cutscene, int32_t count) {
    if (HasRow(cutscene)) Types[static_cast<size_t>(cutscene)].GfxResources.resize(Count(count));
    return 1;
}

uint8_t CutsceneTypes::SetSfxResourceCount(int32_t cutscene, int32_t count) {
    if (HasRow(cutscene)) Types[static_cast<size_t>(cutscene)].SfxResources.resize(Count(count));
    return 1;
}

uint8_t CutsceneTypes::SetVertexPointCount(int32_t cutscene, int32_t resource, int32_t count) {
    if (!HasRow(cutscene)) return 1;
    auto& resources = Types[static_cast<size_t>(cutscene)].GfxResources;
    if (resource >= 0 && static_cast<size_t>(resource) < resources.size())
        resources[static_cast<size_t>(resource)].VertexPoints.resize(Count(count));
    return 1;
}

int32_t CutsceneTypes::GfxResourceCount(int32_t cutscene) {
    return HasRow(cutscene) ? static_cast<int32_t>(Types[static_cast<size_t>(cutscene)].GfxResources.size())
                            : 0;
}

int32_t CutsceneTypes::SfxResourceCount(int32_t cutscene) {
    return HasRow(cutscene) ? static_cast<int32_t>(Types[static_cast<size_t>(cutscene)].SfxResources.size())
                            : 0;
}

int32_t CutsceneTypes::FindGfxResource(int32_t cutscene, std::string_view name) {
    return HasRow(cutscene) ? FindByName(Types[static_cast<size_t>(cutscene)].GfxResources, name) : -1;
}

int32_t CutsceneTypes::FindSfxResource(int32_t cutscene, std::string_view name) {
    return HasRow(cutscene) ? FindByName(Types[static_cast<size_t>(cutscene)].SfxResources, name) : -1;
}

uint8_t CutsceneTypes::GfxResourceIndex(int32_t cutscene, std::string_view name) {
    return AsByteIndex(FindGfxResource(cutscene, name));
}

uint8_t CutsceneTypes::GfxResourceExists(int32_t cutscene, std::string_view name) {
    return GfxResourceIndex(cutscene, name) != 255 ? 1 : 0;
}

uint8_t CutsceneTypes::SfxResourceIndex(int32_t cutscene, std::string_view name) {
    return AsByteIndex(FindSfxResource(cutscene, name));
}

uint8_t CutsceneTypes::SfxResourceExists(int32_t cutscene, std::string_view name) {
    return SfxResourceIndex(cutscene, name) != 255 ? 1 : 0;
}

const CutsceneGfxResource* CutsceneTypes::GfxResource(int32_t cutscene, int32_t resource) {
    if (!HasRow(cutscene)) return nullptr;
    const auto& resources = Types[static_cast<size_t>(cutscene)].GfxResources;
    if (resource < 0 || static_cast<size_t>(resource) >= resources.size()) return nullptr;
    return &resources[static_cast<size_t>(resource)];
}

const CutsceneSfxResource* CutsceneTypes::SfxResource(int32_t cutscene, int32_t resource) {
    if (!HasRow(cutscene)) return nullptr;
    const auto& resources = Types[static_cast<size_t>(cutscene)].SfxResources;
    if (resource < 0 || static_cast<size_t>(resource) >= resources.size()) return nullptr;
    return &resources[static_cast<size_t>(resource)];
}
