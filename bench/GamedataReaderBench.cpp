// The gamedata reader's own cost per line: a generated data set of 50,000
// lines through both passes, with the main-loop iteration per line left out,
// beside a bare line splitter over the same file (read the lines, trim, cut
// comments, nothing else). The reader's "x_splitter" counter is its time over
// the splitter's: the price of everything the reader does beyond splitting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/ReaderBenchRun.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"

namespace {

constexpr int kReaderLines = 50000;
constexpr int kLinesPerBlockPair = 10;
// Mods define a few hundred types and edit them in later blocks; so do we.
constexpr int kReaderDistinctIds = 500;

// A game folder with "Gamedata/bench.ini": name-only blocks and ship type
// blocks, with comments between. The ship types name no image file ("0"), so
// the reader is measured, not the image loader.
class BenchData {
  public:
    BenchData() {
        Root = MakeBenchFolder("kv-bench");
        std::filesystem::create_directories(Root / "Gamedata");
        std::ofstream out(Root / "Gamedata" / "bench.ini", std::ios::binary);
        for (int i = 0; i < kReaderLines / kLinesPerBlockPair; ++i) {
            const int id = i % kReaderDistinctIds;
            out << "[SHIPCLASS=Class" << id << "]\r\n"
                << "Name=Class number " << id << " ; the display name\r\n"
                << "[/SHIPCLASS]\r\n"
                << "[SHIPTYPE=Ship" << id << "]\r\n"
                << "Mass=100\r\n"
                << "Image=0\r\n"
                << "ScannerImage=0\r\n"
                << "   ; an indented comment line\r\n"
                << "EquipImage=0\r\n"
                << "[/SHIPTYPE]\r\n";
        }
    }
    ~BenchData() { std::filesystem::remove_all(Root); }
    std::filesystem::path Root;
};

BenchData& ReaderData() {
    static BenchData data;
    SetGameFolder(data.Root.string());
    return data;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The least any reader of the file must do: both passes read the file, split
// it into lines, trim them and cut their comments. Returns the non-empty lines.
int64_t SplitBothPasses() {
    int64_t kept = 0;
    std::string bytes;
    for (int pass = 0; pass < 2; ++pass) {
        if (!ReadFileBytes("Gamedata/bench.ini", bytes)) std::abort();
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = TrimView(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
            line = TrimView(line.substr(0, line.find(';')));
            if (!line.empty()) ++kept;
        }
    }
    return kept;
}

// The splitter's best time for both passes, in seconds, measured once per run
// so the reader's counter compares the two on the same machine and moment.
double SplitterSeconds() {
    static const double seconds = [] {
        ReaderData();
        double best = 1e9;
        for (int run = 0; run < 20; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(SplitBothPasses());
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    }();
    return seconds;
}

void BM_BareLineSplitterBothPasses(benchmark::State& state) {
    ReaderData();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitBothPasses());
    state.SetItemsProcessed(state.iterations() * kReaderLines);
}
BENCHMARK(BM_BareLineSplitterBothPasses)->Unit(benchmark::kMillisecond);

void BM_GamedataReaderBothPasses(benchmark::State& state) {
    const double splitter = SplitterSeconds();
    ReaderData();
    const double best = BestBothPassesSeconds(state, "bench.ini");
    state.SetItemsProcessed(state.iterations() * kReaderLines);
    state.counters["x_splitter"] = best / splitter;
}
BENCHMARK(BM_GamedataReaderBothPasses)->Unit(benchmark::kMillisecond);

} // namespace
