// Sound files made by our own code for the audio tests (a WAV, an Ogg Vorbis
// file, a tracker module, an MPEG audio stream), and measurements of mixed
// output (levels, length, the frequency of a tone).
#pragma once

#include "support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A sine tone as interleaved 16-bit samples (every channel the same).
std::vector<int16_t> MakeSineTone(double frequency, int rate, double seconds, int channels,
                                  double amplitude = 0.5);
std::string MakeWav(const std::vector<int16_t>& samples, int rate, int channels);
// Encoded with libvorbisenc at a middle quality.
std::string MakeOggVorbis(const std::vector<int16_t>& samples, int rate, int channels);

// A file and the tone it plays.
struct ToneFile {
    std::string Bytes;
    double Frequency = 0; // Hz of the tone heard
    double Seconds = 0;   // how long it plays once
};

// A four-channel ProTracker module: one looped sine sample played for eight
// rows, then a pattern break ends the song.
ToneFile MakeToneModule();
// MPEG-1 audio (layer I, mono, 48 kHz, 128 kbit/s): a steady tone written
// straight into one subband, which the decoder's synthesis turns into a sine.
ToneFile MakeToneMpegStream(double seconds);
// The header of a standard MIDI file: enough for a MIDI song to be recognised.
std::string MakeMidiFile();

// Root mean square of each channel of interleaved stereo floats.
struct StereoLevels {
    double Left = 0;
    double Right = 0;
};
StereoLevels MeasureLevels(const std::vector<float>& stereo);
// Frames from the first to the last one louder than threshold (0 when all are quieter).
size_t AudibleFrames(const std::vector<float>& stereo, float threshold = 0.01f);
// The frequency of the tone in interleaved stereo floats (both channels summed),
// from the rising zero crossings of its audible part.
double EstimateFrequency(const std::vector<float>& stereo, int rate);

// The sound tests' game folder: a temporary one, the game folder while it lives.
class AudioTestFolder : public TempGameFolder {
  public:
    AudioTestFolder() : TempGameFolder("kv_audio_") {}
};

// Mixes `frames` frames on the loopback device in pieces of `piece` frames,
// calling `update` before each piece as the game's frame would. Interleaved stereo.
std::vector<float> RenderLoopback(int frames, const std::function<void()>& update, int piece = 2205);
