// A station's event tokens and special-event state, and the part of the
// event engine that needs no triggers: the timers and the tokens' lifetimes.
#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Log.h"

uint8_t Station::InitSpecialEventState() {
    const std::vector<SpecialEventRecord> none;
    const std::vector<SpecialEventRecord>& events = HasRow(TypeIndex) ? Row().SpecialEvents : none;
    CheckTime.assign(events.size(), 0.0f);
    LastActivation.assign(events.size() + 1, -1.0f);
    LastTrigger.clear();
    for (const SpecialEventRecord& e : events)
        LastTrigger.emplace_back(e.Triggers.size(), -1.0f);
    SEEvent.Clear();
    return 1;
}

uint8_t Station::UpdateSpecialEvents(const Sector* /*sector*/) {
    const float dt = kTimerStep * fTimeMult;
    TypeChangeTimer += dt;
    if (!LastActivation.empty() && Round(LastActivation[0]) != -1) LastActivation[0] += dt;
    // Lifetimes, from the newest token to the oldest.
    for (int32_t i = SEEvent.ItemCount - 1; i >= 0; --i) {
        StationSEEvent& token = *SEEvent.Items[static_cast<size_t>(i)];
        if (token.Endless()) continue;
        token.LifeTime -= dt;
        if (!(token.LifeTime > 0)) SEEvent.RemoveAt(i, 0);
    }
    return 1;
}

std::shared_ptr<StationSEEvent> Station::CreateEvent(int32_t eventType, int32_t lifeTime) {
    std::shared_ptr<StationSEEvent> token = StationSEEvent::Create(eventType, lifeTime);
    SEEvent.AddLast(token);
    return token;
}

std::shared_ptr<StationSEEvent> Station::GetEvent(int32_t index) const {
    if (index < 0 || index >= SEEvent.ItemCount) return nullptr;
    return SEEvent.Items[static_cast<size_t>(index)];
}

int32_t Station::IndexOfEvent(const StationSEEvent* token) const {
    return SEEvent.IndexOf(token);
}

std::shared_ptr<StationSEEvent> Station::FindFirstEvent(int32_t eventType) const {
    for (int32_t i = 0; i < SEEvent.ItemCount; ++i)
        if (SEEvent.Items[static_cast<size_t>(i)]->GetParam(0) == eventType)
            return SEEvent.Items[static_cast<size_t>(i)];
    return nullptr;
}

std::shared_ptr<StationSEEvent> Station::FindLastEvent(int32_t eventType) const {
    for (int32_t i = SEEvent.ItemCount - 1; i >= 0; --i)
        if (SEEvent.Items[static_cast<size_t>(i)]->GetParam(0) == eventType)
            return SEEvent.Items[static_cast<size_t>(i)];
    return nullptr;
}

bool Station::RemoveFirstEvent(int32_t eventType) {
    const std::shared_ptr<StationSEEvent> token = FindFirstEvent(eventType);
    if (!token) return false;
    SEEvent.RemoveAt(SEEvent.IndexOf(token), 0);
    return true;
}

bool Station::RemoveLastEvent(int32_t eventType) {
    const std::shared_ptr<StationSEEvent> token = FindLastEvent(eventType);
    if (!token) return false;
    SEEvent.RemoveAt(SEEvent.IndexOf(token), 0);
    return true;
}
