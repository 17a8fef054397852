/*
 * Routes each request for a sound or song to the backend that AudioMode selects: 1 is the platform
 * mixer, 2 is FMOD, and any other value yields null or 0. A load trims the path, looks in the
 * cache of its class and only on a miss asks the backend for the file, adding the result to the
 * cache. AudioParams steers the FMOD side: song type, mixer setup, output device and whether
 * clearing the caches also restarts FMOD. FModSound::Init has to have started FMOD before its
 * loads can succeed.
 */
#include "core/CustomSound.h"

#include "core/AudioDriver.h"
#include "core/Log.h"
#include "core/Text.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

TListArray<NativeSample> NativeSampleCache(50);
TListArray<FModSample> FModSampleCache(50);
TListArray<FModMusic> FModMusicCache(50);

namespace {

constexpr int kMixRate = 44100;
constexpr int kChannels = 256;
constexpr unsigned kMixerFlags = 512;

// Linear search in load order that skips null slots, so the first match wins. The caller shares
// ownership with the cache.
template <class T> std::shared_ptr<T> FindIn(const TListArray<T>& cache, std::string_view name) {
    for (int32_t i = 0; i < cache.ItemCount; ++i) {
        const auto& item = cache.Items[static_cast<size_t>(i)];
        if (item && EqualsNoCase(item->FileName, name)) return item;
    }
    return nullptr;
}

// The last non-empty run between "." characters, trimmed and in lower case; a
// name without "." is its own extension.
std::string Extension(std::string_view name) {
    std::string last;
    for (int n = 1;; ++n) {
        // Fields count from 1 and the last one read is kept: "Theme.v2.XM" gives "Theme", "v2",
        // "XM" and so "xm".
        std::string field = GetField(name, n, ".");
        if (field.empty()) break;
        last = std::move(field);
    }
    return ToLower(Trim(last));
}

// A parameter missing from a short list reads as 0, which is itself a meaningful setting in the
// tests below.
int32_t Param(size_t index) {
    return index < AudioParams.size() ? AudioParams[index] : 0;
}

} // namespace

std::shared_ptr<CustomSound> CustomSound::Load(std::string_view path, uint8_t loop) {
    if (AudioMode == 1) return NativeSample::Load(path, loop);
    if (AudioMode == 2) return FModSample::Load(path, loop);
    return nullptr;
}

std::shared_ptr<CustomSound> CustomSound::LoadMusic(std::string_view path) {
    if (AudioMode == 1) return NativeSample::Load(path, 0);
    if (AudioMode == 2) {
        // Any other value loads the song as an FMOD sample, so it lands in the sample cache and
        // shares entries with sound effects.
        if (Param(0) == 1) return FModMusic::Load(path);
        return FModSample::Load(path, 0);
    }
    return nullptr;
}

uint8_t CustomSound::UpdateSystem() {
    if (AudioMode == 2) return FModSound::UpdateSystem();
    if (AudioMode == 1) {
        // Whole sounds need no feeding; ended channels give their voices back.
        Sonomix::Update();
        return 1;
    }
    return 0;
}

uint8_t CustomSound::ClearCaches() {
    if (AudioMode == 1) return NativeSound::ClearCaches();
    if (AudioMode == 2) return FModSound::ClearCaches();
    return 0;
}

uint8_t NativeSound::ClearCaches() {
    return NativeSample::ClearCache();
}

std::shared_ptr<NativeSample> NativeSample::Load(std::string_view path, uint8_t loop) {
    const std::string name = Trim(path);
    // The trimmed name is the key, so the same path with and without outer spaces shares one
    // entry.
    if (auto cached = Find(name)) return cached;
    auto sound = Sonomix::LoadSound(name, loop != 0 ? Sonomix::Loop : Sonomix::Once);
    // A failure is not cached, so the next request for this name tries the file again.
    if (!sound) return nullptr;
    auto sample = std::make_shared<NativeSample>();
    sample->Sample = std::move(sound);
    sample->FileName = name;
    NativeSampleCache.AddLast(sample);
    return sample;
}

std::shared_ptr<NativeSample> NativeSample::Find(std::string_view name) {
    return FindIn(NativeSampleCache, name);
}

uint8_t NativeSample::ClearCache() {
    NativeSampleCache.Clear();
    return 0;
}

uint8_t FModSound::Init() {
    // The values -2 and -3 leave the output unselected; every other value is passed to FMOD.
    if (Param(2) != -2 && Param(2) != -3) FSOUND_SetOutput(Param(2));
    const int error = FSOUND_GetError();
    // Any error code ends the start here, before FSOUND_Init; code 3 also logs the output
    // parameter.
    if (error != 0) {
        if (error == 3) WriteLog("Can't set FMod output device (Param: " + std::to_string(Param(2)) + ")");
        WriteLog("  FMod Errorcode: " + std::to_string(error));
        return 0;
    }
    // With 1, a start that fails with kMixerFlags is tried again with no flags. With 0, only the
    // plain start is tried. Any other value starts nothing and returns 0.
    if (Param(1) == 1) {
        if (FSOUND_Init(kMixRate, kChannels, kMixerFlags) != 0) return 1;
        return FSOUND_Init(kMixRate, kChannels, 0) != 0 ? 1 : 0;
    }
    if (Param(1) == 0) return FSOUND_Init(kMixRate, kChannels, 0) != 0 ? 1 : 0;
    return 0;
}

uint8_t FModSound::Shutdown() {
    FSOUND_Close();
    return 0;
}

uint8_t FModSound::Restart() {
    Shutdown();
    // Init reads AudioParams afresh, so changed settings take effect here.
    return Init();
}

uint8_t FModSound::UpdateSystem() {
    FSOUND_Update();
    return 1;
}

uint8_t FModSound::ClearCaches() {
    // Both caches are emptied before the restart, so handles that only the caches held are freed
    // while the FMOD that issued them still runs.
    FModSample::ClearCache();
    FModMusic::ClearCache();
    // A failed restart is not reported: the mode stays FMOD and loads fail.
    if (Param(3) == 0) Restart();
    return 1;
}

FModSample::~FModSample() {
    // A handle of an earlier FMOD start reaches nothing of the running one.
    if (Handle != 0) FSOUND_Sample_Free(Handle);
}

std::shared_ptr<FModSample> FModSample::Load(std::string_view path, uint8_t loop) {
    const std::string name = Trim(path);
    if (auto cached = Find(name)) return cached;
    const int handle =
        FSOUND_Sample_Load(FSOUND_FREE, name.c_str(), loop != 0 ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF, 0, 0);
    if (handle == 0) return nullptr;
    auto sample = std::make_shared<FModSample>();
    sample->Handle = handle;
    // Only the frequency is wanted; the null pointers skip the other defaults.
    FSOUND_Sample_GetDefaults(handle, &sample->DefaultFrequency, nullptr, nullptr, nullptr);
    sample->FileName = name;
    FModSampleCache.AddLast(sample);
    return sample;
}

std::shared_ptr<FModSample> FModSample::Find(std::string_view name) {
    return FindIn(FModSampleCache, name);
}

uint8_t FModSample::ClearCache() {
    FModSampleCache.Clear();
    return 0;
}

FModMusic::~FModMusic() {
    // Only module songs own a handle. A stream's -1 must not reach FMUSIC_FreeSong, and 0 means
    // the load failed.
    if (IsModule == 1 && Handle != 0) FMUSIC_FreeSong(Handle);
}

std::shared_ptr<FModMusic> FModMusic::Load(std::string_view path) {
    const std::string name = Trim(path);
    if (auto cached = Find(name)) return cached;
    const std::string extension = Extension(name);
    auto music = std::make_shared<FModMusic>();
    // The extension is already in lower case, so "Theme.XM" counts as a module song too.
    if (extension == "mod" || extension == "s3m" || extension == "xm" || extension == "it" ||
        extension == "mid") {
        music->IsModule = 1;
        music->Handle = FMUSIC_LoadSong(name.c_str());
        if (music->Handle == 0) return nullptr;
        // Looping is switched off, so the song ends by itself after one pass.
        FMUSIC_SetLooping(music->Handle, 0);
    } else {
        // Opened only to learn the default frequency; a file that cannot be
        // opened shows only when the song plays.
        music->IsModule = 0;
        const int stream = FSOUND_Stream_Open(name.c_str(), 0, 0, 0);
        FSOUND_Sample_GetDefaults(FSOUND_Stream_GetSample(stream), &music->DefaultFrequency, nullptr, nullptr,
                                  nullptr);
        FSOUND_Stream_Close(stream);
        // The stream is closed again, so no handle is kept; -1 tells this apart from the 0 of a
        // failed load.
        music->Handle = -1;
    }
    music->FileName = name;
    FModMusicCache.AddLast(music);
    return music;
}

std::shared_ptr<FModMusic> FModMusic::Find(std::string_view name) {
    return FindIn(FModMusicCache, name);
}

uint8_t FModMusic::ClearCache() {
    FModMusicCache.Clear();
    return 0;
}
