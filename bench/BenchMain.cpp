// The benchmarks start as the game and the tests do: the higher floors
// register their hooks and steps first, so a world update here runs every
// pass the game's does.
#include "app/MainProgram.h"
#include "frame/World.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    RegisterGameHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The world goes before the program, as at the game's end: objects and the
    // areas holding them let go of each other only when they leave the world,
    // and the last benchmark of a run (which one depends on the filter and on
    // the order the files register in) may leave a whole game standing.
    ClearWorld();
    RemoveAllPlayersAndCameras();
    benchmark::Shutdown();
    return 0;
}
