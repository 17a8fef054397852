// The game's sounds, synthesised: interface clicks and the menu theme, and the
// two file formats they are stored in (WAV and Ogg Vorbis).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples and how to play them.
struct SampledSound {
    int Rate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;
};

// A short bright tick for pressing a button.
SampledSound MakeClickSound();
// A faint high blip for the pointer entering a button.
SampledSound MakeHoverSound();
// The menu theme: slow pads, a plucked arpeggio with echo and a soft bass,
// in stereo; its end leads back into its start so it loops.
SampledSound MakeMenuTheme();

// A RIFF WAV file of 16-bit PCM.
std::string EncodeWav(const SampledSound& sound);
// An Ogg Vorbis file (libvorbisenc, variable bit rate); empty when the encoder refuses.
std::string EncodeOggVorbis(const SampledSound& sound, float quality);
