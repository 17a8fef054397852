// Loaded sound and music resources of the active audio mode, each loaded once
// per file name and kept in the cache of its class: platform samples
// (NativeSample), FMOD samples (FModSample) and FMOD songs (FModMusic). Every
// load answers null when there is no audio or the file cannot be loaded; the
// callers log that. Playing instances of these resources are AltSounds.
#pragma once

#include "core/TListArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SonomixSound;

class CustomSound {
  public:
    virtual ~CustomSound() = default;

    // The trimmed path the resource was loaded from: the cache key.
    std::string FileName;

    // A sound effect: platform or FMOD sample by the audio mode; null with no audio.
    static std::shared_ptr<CustomSound> Load(std::string_view path, uint8_t loop);
    // A song: a platform sample, an FMOD song (when AudioParams 0 is 1) or an FMOD sample.
    static std::shared_ptr<CustomSound> LoadMusic(std::string_view path);
    // Once per frame, after every playing sound was updated.
    static uint8_t UpdateSystem();
    // Empties the caches of the active mode (held resources live on with their holders).
    static uint8_t ClearCaches();
};

class NativeSound : public CustomSound {
  public:
    static uint8_t ClearCaches();
};

class NativeSample : public NativeSound {
  public:
    // The platform's loaded sound.
    std::shared_ptr<SonomixSound> Sample;

    // The cached sample of that name (a cached one whatever loop flag it was loaded with), or a new one.
    static std::shared_ptr<NativeSample> Load(std::string_view path, uint8_t loop);
    // The first cached sample whose FileName equals name, ignoring case.
    static std::shared_ptr<NativeSample> Find(std::string_view name);
    static uint8_t ClearCache();
};

class FModSound : public CustomSound {
  public:
    // FMOD sample handle, song handle, or -1 for a streamed song.
    int32_t Handle = 0;
    // The sample's default playback frequency in Hz.
    int32_t DefaultFrequency = 0;

    // Sets the output and starts FMOD with the current AudioParams; 1 when it runs.
    static uint8_t Init();
    static uint8_t Shutdown();
    static uint8_t Restart();
    static uint8_t UpdateSystem();
    static uint8_t ClearCaches();
};

class FModSample : public FModSound {
  public:
    ~FModSample() override;

    static std::shared_ptr<FModSample> Load(std::string_view path, uint8_t loop);
    static std::shared_ptr<FModSample> Find(std::string_view name);
    static uint8_t ClearCache();
};

class FModMusic : public FModSound {
  public:
    ~FModMusic() override;

    // 1 = a module song played by the FMOD music player; 0 = a stream opened anew at each play.
    uint8_t IsModule = 0;

    // mod, s3m, xm, it and mid are module songs (a MIDI song fails to load);
    // any other extension is a stream, accepted even when the file cannot be opened.
    static std::shared_ptr<FModMusic> Load(std::string_view path);
    static std::shared_ptr<FModMusic> Find(std::string_view name);
    static uint8_t ClearCache();
};

// Every loaded resource of its class, in load order (grow step 50), for the whole run.
extern TListArray<NativeSample> NativeSampleCache;
extern TListArray<FModSample> FModSampleCache;
extern TListArray<FModMusic> FModMusicCache;
