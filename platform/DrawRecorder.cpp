/*
 * Gathers drawing calls in one process-wide list, which grows only while a flag is set.
 */
#include "platform/DrawRecorder.h"

namespace {
bool recording = false;
std::vector<DrawCall>& Record() {
    static std::vector<DrawCall> calls;
    return calls;
}
} // namespace

void DrawRecorder::Start() {
    Record().clear();
    recording = true;
}

void DrawRecorder::Stop() {
    recording = false;
}
bool DrawRecorder::IsRecording() {
    return recording;
}
const std::vector<DrawCall>& DrawRecorder::Calls() {
    return Record();
}
// Leaves the flag alone, so a running recording carries on from an empty list.
void DrawRecorder::Clear() {
    Record().clear();
}

void DrawRecorder::Add(DrawCall call) {
    if (recording) Record().push_back(std::move(call));
}
