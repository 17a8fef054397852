// The frame measure the world benchmarks share: each iteration of the state
// runs one frame's work under its own clock, so both the average frame and
// the worst one (a history sample, a grid rebuild) can be told as a share of
// a 60 Hz frame. Work a frame needs but that is not the thing measured (a
// fresh scene, the frame counter) goes into prepare, outside the clock.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

constexpr double kBenchFrameMs = 1000.0 / 60.0;

// Milliseconds of the wall clock since start, for the shares of a frame that
// benchmarks time by hand inside their own loops.
inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the calling thread, in milliseconds. On a shared
// machine the wall clock also counts the time other programs held the core
// (a worst frame can be one preemption); this clock counts only ours.
inline double ThreadCpuMsNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct FrameTimes {
    double TotalMs = 0;
    double WorstMs = 0;
    double CpuTotalMs = 0;
    double CpuWorstMs = 0;
    double Frames = 0;
    double AverageMs() const { return Frames > 0 ? TotalMs / Frames : 0; }
    double CpuAverageMs() const { return Frames > 0 ? CpuTotalMs / Frames : 0; }
};

struct NoFramePrepare {
    void operator()() const {}
};

template <class Work, class Prepare = NoFramePrepare>
FrameTimes TimeFrames(benchmark::State& state, Work&& work, Prepare&& prepare = {}) {
    FrameTimes times;
    for (auto _ : state) {
        prepare();
        const double cpuStart = ThreadCpuMsNow();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpuMs = ThreadCpuMsNow() - cpuStart;
        times.TotalMs += ms;
        times.WorstMs = std::max(times.WorstMs, ms);
        times.CpuTotalMs += cpuMs;
        times.CpuWorstMs = std::max(times.CpuWorstMs, cpuMs);
    }
    times.Frames = static_cast<double>(state.iterations());
    return times;
}

// The counters every frame benchmark prints, in percent of 16.7 ms: the
// wall clock's average and worst frame, and the same of the thread's
// processor time, which a busy machine hardly moves.
inline void ReportFrameShares(benchmark::State& state, const FrameTimes& times) {
    state.counters["avg % of 16.7 ms"] = 100 * times.AverageMs() / kBenchFrameMs;
    state.counters["worst % of 16.7 ms"] = 100 * times.WorstMs / kBenchFrameMs;
    state.counters["cpu avg % of 16.7 ms"] = 100 * times.CpuAverageMs() / kBenchFrameMs;
    state.counters["cpu worst % of 16.7 ms"] = 100 * times.CpuWorstMs / kBenchFrameMs;
}
