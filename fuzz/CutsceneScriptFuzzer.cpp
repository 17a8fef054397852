// libFuzzer entry: arbitrary bytes as cutscene script lines.
#include "fuzz/CutsceneScriptFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cutscene_fuzz::PlayScript(data, size);
}
