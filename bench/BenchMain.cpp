// The benchmarks start as the game and the tests do: the higher floors
// register their hooks and steps first, so a world update here runs every
// pass the game's does.
#include "app/MainProgram.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    RegisterGameHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
