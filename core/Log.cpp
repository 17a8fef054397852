#include "core/Log.h"

#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr uint8_t kLoggingOff = 255;

// A value or ID from the data may be megabytes long, and a line names it
// each time it is read or used. A longer line keeps its beginning and its
// end (where the line's own words are) with a mark of how much was cut in
// between, so any value in it shows its first few hundred characters.
constexpr size_t kLongLine = 1000;
constexpr size_t kKeptHead = 600;
constexpr size_t kKeptTail = 200;

std::FILE* LogStream = nullptr;
long LogWritePos = 0;

std::string& LastLine() {
    static std::string line;
    return line;
}

// Clock differences in two's complement, so a clock that was scripted backwards
// gives a negative span instead of undefined behaviour.
int32_t LogClockSpan(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

} // namespace

float fTimeMult = 0.0f;
int32_t LastFrameTime = 0;
int32_t PreviousFrameTime = 0;
int32_t MillisecondsPerFrame = 0;
int32_t FrameNumber = 0;
int32_t FpsFrameCount = 0;
int32_t FpsWindowStart = 0;
int32_t FramesPerSecond = 0;

bool OpenLog() {
    if (System.StrictIni == kLoggingOff) return false;
    if (LogStream != nullptr) return true;
    if (GetFileSize("logfile.txt") != -1) DeleteGameFile("logfile.txt");
    std::optional<std::string> host = ResolveGamePath("logfile.txt");
    if (host) LogStream = std::fopen(host->c_str(), "w+b");
    if (LogStream == nullptr) {
        // The game plays on without its log; whoever wonders where it went learns it here.
        std::cerr << "Kelvarine can't create its log file 'logfile.txt' in '" << GetGameFolder()
                  << "': " << (host ? std::strerror(errno) : "the path is refused") << '\n';
        return false;
    }
    LogWritePos = 0;
    return WriteLog("######### LOG #########");
}

const std::string& LastLogLine() {
    return LastLine();
}

bool WriteLog(std::string_view text) {
    LastLine().assign(text);
    if (System.StrictIni == kLoggingOff || LogStream == nullptr) return false;
    std::fseek(LogStream, LogWritePos, SEEK_SET);
    if (text.size() <= kLongLine) {
        std::fwrite(text.data(), 1, text.size(), LogStream);
    } else {
        const std::string mark =
            " [... " + std::to_string(text.size() - kKeptHead - kKeptTail) + " characters cut ...] ";
        std::fwrite(text.data(), 1, kKeptHead, LogStream);
        std::fwrite(mark.data(), 1, mark.size(), LogStream);
        std::fwrite(text.data() + text.size() - kKeptTail, 1, kKeptTail, LogStream);
    }
    std::fwrite("\r\n", 1, 2, LogStream);
    // Flushed line by line so that a crash still leaves the whole story in the file.
    std::fflush(LogStream);
    LogWritePos = std::ftell(LogStream);
    return true;
}

void CloseLog() {
    if (LogStream == nullptr) return;
    std::fclose(LogStream);
    LogStream = nullptr;
    LogWritePos = 0;
}

void UpdateFrameTiming() {
    FpsFrameCount += 1;
    if (FpsWindowStart == 0) FpsWindowStart = Millisecs();
    if (LogClockSpan(Millisecs(), FpsWindowStart) >= 1000) {
        FramesPerSecond = FpsFrameCount;
        FpsFrameCount = 0;
        FpsWindowStart = Millisecs();
    }
    fTimeMult =
        static_cast<float>(LogClockSpan(Millisecs(), LastFrameTime)) * General.GameSpeed * General.SlowMotion;
    LastFrameTime = Millisecs();
    int32_t now = Millisecs();
    MillisecondsPerFrame = LogClockSpan(now, PreviousFrameTime);
    PreviousFrameTime = now;
    FrameNumber += 1;
}

void ResetFrameTimer() {
    fTimeMult = 1.0f;
    LastFrameTime = Millisecs();
}
