// The sound device as an opening leaves it: nothing sounding, and every
// source the game may ask for still free.
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

TEST(AudioDeviceTest, AnOpenedDeviceIsSilentWithEverySourceFree) {
    AudioDevice::UseLoopback(true);
    std::string reason;
    ASSERT_TRUE(AudioDevice::Acquire(reason)) << reason;
    const std::vector<float> heard = AudioDevice::RenderLoopback(4096);
    ASSERT_EQ(heard.size(), 8192u);
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float v) { return v == 0.0f; }));
    // The songs and platform sounds beside the 256 FMOD-style channels: 512.
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int i = 0; i < 512; ++i)
        voices.push_back(AudioVoice::Create());
    EXPECT_EQ(std::count(voices.begin(), voices.end(), nullptr), 0);
    voices.clear();
    AudioDevice::Release();
    AudioDevice::UseLoopback(false);
}
