// libFuzzer entry: arbitrary bytes as the sample scenario's map, played for a
// few seconds of world frames over the sample's type data.
#include "fuzz/WorldFramesFuzzInput.h"

#include "app/MainProgram.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Headless as the tests run: an offscreen renderer and a silent sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    RegisterGameHooks();
    if (!world_fuzz::SampleGame::Get(KV_GAME_DIR).Ready()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world_fuzz::SampleGame::Get(KV_GAME_DIR).Play(data, size);
    return 0;
}

// The offscreen display library keeps a block per window to the end; the
// tests' reviewed list names it, never our code.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" KV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
