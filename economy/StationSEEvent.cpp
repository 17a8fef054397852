/*
 * Makes event tokens and edits their single integer list, where type and parameters share one
 * index range, so writing or clearing entry 0 touches the type itself.
 */
#include "economy/StationSEEvent.h"

#include "core/Geometry.h"

std::shared_ptr<StationSEEvent> StationSEEvent::Create(int32_t eventType, int32_t lifeTime) {
    auto token = std::make_shared<StationSEEvent>();
    // Replaces the default entry 0 instead of adding behind it.
    token->ParamList.assign(1, eventType);
    token->LifeTime = static_cast<float>(lifeTime);
    return token;
}

uint8_t StationSEEvent::AddParam(int32_t value) {
    ParamList.push_back(value);
    return 1;
}

uint8_t StationSEEvent::SetParam(int32_t index, int32_t value, uint8_t grow) {
    if (index < 0) return 0;
    if (static_cast<size_t>(index) >= ParamList.size()) {
        if (grow == 0) return 0;
        // A list of 1 grown for index 3 becomes 4 long, with entries 1 and 2 left at 0.
        ParamList.resize(static_cast<size_t>(index) + 1, 0);
    }
    ParamList[static_cast<size_t>(index)] = value;
    return 1;
}

int32_t StationSEEvent::GetParam(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= ParamList.size()) return 0;
    return ParamList[static_cast<size_t>(index)];
}

uint8_t StationSEEvent::ClearParams() {
    ParamList.clear();
    return 1;
}

bool StationSEEvent::Endless() const {
    return Round(LifeTime) == -1;
}
