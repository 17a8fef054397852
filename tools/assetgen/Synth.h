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

// A blip whose pitch slides from f0 to f1 Hz over `seconds` while it decays
// (decay per second); noise (0..1) adds the edge of a tick.
SampledSound MakeBlip(double seconds, double f0, double f1, double decay, double level, double noise);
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
