// libFuzzer entry: arbitrary bytes as a data file through both reader passes.
#include "fuzz/GamedataReaderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gamedata_fuzz::ReadThroughBothPasses(data, size);
}
