// A station's event tokens and special-event state, and the event engine
// that checks and fires the type's events (the triggers are
// StationTriggers.cpp, the actions StationActions.cpp).
#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Log.h"

#include <algorithm>

namespace {

// A clock that reads -1 when rounded is not running: the values in
// [-1.5, -0.5), which is what Round (v) == -1 tests, without the rounding
// every station pays for every frame.
bool Stopped(double v) {
    return v >= -1.5 && v < -0.5;
}

} // namespace

uint8_t Station::InitSpecialEventState() {
    const std::vector<SpecialEventRecord> none;
    const std::vector<SpecialEventRecord>& events = HasRow(TypeIndex) ? Row().SpecialEvents : none;
    CheckTime.assign(events.size(), 0.0f);
    LastActivation.assign(events.size() + 1, -1.0f);
    LastTrigger.clear();
    for (const SpecialEventRecord& e : events)
        LastTrigger.emplace_back(e.Triggers.size(), -1.0f);
    SEEvent.Clear();
    EventErrorRuns.clear();
    ++EventStateResets;
    return 1;
}

bool Station::KeepsToItself() const {
    if (!HasRow(TypeIndex)) return true;
    const StationRow& row = Row();
    return row.SpecialEventCount() == 0 && row.ShipCreationDelayMin == 0 && row.ShipCreationDelayMax == 0;
}

namespace {
// The clocks every event pass ages first: the type change's, and the
// events' common one while it runs.
void AgeEventClocks(float& typeChangeTimer, std::vector<float>& lastActivation, float dt) {
    typeChangeTimer += dt;
    if (!lastActivation.empty() && !Stopped(lastActivation[0])) lastActivation[0] += dt;
}
} // namespace

bool Station::AgeIdleClocks(float dt) {
    // A removed station's events still run, but it builds nothing.
    if (SEEvent.ItemCount != 0 || Removed == 1 || !KeepsToItself()) return false;
    AgeEventClocks(TypeChangeTimer, LastActivation, dt);
    ProductionFactorTimer += dt;
    return true;
}

uint8_t Station::UpdateSpecialEvents(Sector* sector) {
    const float dt = FrameTimerStep();
    AgeEventClocks(TypeChangeTimer, LastActivation, dt);

    // The walk holds the type's table row, not the station's state: an
    // action that changes the type resets the state under it.
    const int32_t type = TypeIndex;
    const int32_t eventCount = HasRow(type) ? Row().SpecialEventCount() : 0;
    // Read only when there are events: it lies apart from the clocks above,
    // and a folded sector's stations without events read nothing else there.
    const uint32_t resets = eventCount > 0 ? EventStateResets : 0;
    const uint8_t formBit = sector == nullptr ? 1 : 2;
    // The state's sizes follow the type as long as no reset came between.
    const bool sized = CheckTime.size() == static_cast<size_t>(eventCount) &&
                       LastActivation.size() == static_cast<size_t>(eventCount) + 1 &&
                       LastTrigger.size() == static_cast<size_t>(eventCount);
    for (int32_t e = 0; e < eventCount && sized; ++e) {
        const SpecialEventRecord& event = Types[static_cast<size_t>(type)].SpecialEvents[static_cast<size_t>(e)];
        if ((event.CheckMode & formBit) == 0) continue;
        const auto ei = static_cast<size_t>(e);
        CheckTime[ei] += dt;
        if (!Stopped(LastActivation[ei + 1])) LastActivation[ei + 1] += dt;
        if (CheckTime[ei] < static_cast<float>(event.CheckDelay)) continue;
        CheckTime[ei] = 0;

        for (EventErrorRun& run : EventErrorRuns)
            if (run.Event == e) run.Seen = false;
        CheckingEvent = e;
        bool allHold = true;
        std::vector<float>& held = LastTrigger[ei];
        for (int32_t t = 0; t < event.TriggerCount() && static_cast<size_t>(t) < held.size(); ++t) {
            const auto ti = static_cast<size_t>(t);
            if (!Stopped(held[ti])) held[ti] += static_cast<float>(event.CheckDelay);
            const StationTrigger& trigger = event.Triggers[ti];
            if (CheckTrigger(trigger.Type, trigger.Params, e, t, sector)) {
                if (Stopped(held[ti])) held[ti] = 0;
            } else {
                held[ti] = -1;
                allHold = false;
            }
        }
        if (allHold) {
            LastActivation[0] = 0;
            LastActivation[ei + 1] = 0;
            for (int32_t a = 0; a < event.ActionCount(); ++a) {
                RunningAction = a;
                const StationAction& action = event.Actions[static_cast<size_t>(a)];
                ExecuteAction(action.Type, action.Params, e, sector);
                // A removed station's update ends here: nothing may act for it
                // any more (a ship landed on it now would be lost).
                if (Removed == 1) {
                    CheckingEvent = RunningAction = -1;
                    return 1;
                }
            }
            RunningAction = -1;
        }
        CheckingEvent = -1;
        std::erase_if(EventErrorRuns, [e](const EventErrorRun& run) { return run.Event == e && !run.Seen; });
        // A type change resets the state to the new type: its events wait
        // for their next update.
        if (EventStateResets != resets || TypeIndex != type) break;
    }

    // Lifetimes, from the newest token to the oldest.
    for (int32_t i = SEEvent.ItemCount - 1; i >= 0; --i) {
        StationSEEvent& token = *SEEvent.Items[static_cast<size_t>(i)];
        if (token.Endless()) continue;
        token.LifeTime -= dt;
        if (!(token.LifeTime > 0)) SEEvent.RemoveAt(i, 0);
    }
    return 1;
}

void Station::LogEventError(int32_t event, int32_t kind, int32_t record, const std::string& first,
                            const std::string& second) {
    const std::string text = first + "\n" + second;
    if (CheckingEvent == event) {
        auto run = std::find_if(EventErrorRuns.begin(), EventErrorRuns.end(), [&](const EventErrorRun& r) {
            return r.Event == event && r.Kind == kind && r.Record == record;
        });
        if (run != EventErrorRuns.end()) {
            const bool repeated = run->Text == text;
            run->Text = text;
            run->Seen = true;
            if (repeated) return;
        } else {
            EventErrorRuns.push_back({event, kind, record, text, true});
        }
    }
    WriteLog(first);
    WriteLog("       " + second);
}

void Station::TriggerError(int32_t event, int32_t trigger, const char* phrase, const std::string& second) {
    const std::string typeName = HasRow(TypeIndex) ? Row().TypeName : std::string();
    LogEventError(event, 0, trigger,
                  "ERROR: Station '" + Name + "' of Type '" + typeName + "' can't check SpecialEvent-Trigger #" +
                      std::to_string(int64_t{trigger} + 1) + phrase + std::to_string(int64_t{event} + 1),
                  second);
}

void Station::ActionError(int32_t actionType, int32_t event, const std::string& second) {
    const std::string typeName = HasRow(TypeIndex) ? Row().TypeName : std::string();
    const std::string name = actionType >= 0 && static_cast<size_t>(actionType) < kActionTypeNames.size()
                                 ? std::string(kActionTypeNames[static_cast<size_t>(actionType)])
                                 : std::string();
    LogEventError(event, 1, RunningAction,
                  "ERROR: Station '" + Name + "' of Type '" + typeName + "' can't execute SpecialEvent-Action '" +
                      name + "' of SpecialEvent #" + std::to_string(int64_t{event} + 1),
                  second);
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
