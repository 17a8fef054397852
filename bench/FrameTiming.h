// The frame measure the world benchmarks share: each iteration of the state
// runs one frame's work under its own clock, so both the average frame and
// the worst one (a history sample, a grid rebuild) can be told as a share of
// a 60 Hz frame. Work a frame needs but that is not the thing measured (a
// fresh scene, the frame counter) goes into prepare, outside the clock.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

constexpr double kBenchFrameMs = 1000.0 / 60.0;

// Milliseconds of the wall clock since start, for the shares of a frame that
// benchmarks time by hand inside their own loops.
inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct FrameTimes {
    double TotalMs = 0;
    double WorstMs = 0;
    double Frames = 0;
    double AverageMs() const { return Frames > 0 ? TotalMs / Frames : 0; }
};

struct NoFramePrepare {
    void operator()() const {}
};

template <class Work, class Prepare = NoFramePrepare>
FrameTimes TimeFrames(benchmark::State& state, Work&& work, Prepare&& prepare = {}) {
    FrameTimes times;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.TotalMs += ms;
        times.WorstMs = std::max(times.WorstMs, ms);
    }
    times.Frames = static_cast<double>(state.iterations());
    return times;
}

// The two counters every frame benchmark prints, in percent of 16.7 ms.
inline void ReportFrameShares(benchmark::State& state, const FrameTimes& times) {
    state.counters["avg % of 16.7 ms"] = 100 * times.AverageMs() / kBenchFrameMs;
    state.counters["worst % of 16.7 ms"] = 100 * times.WorstMs / kBenchFrameMs;
}
