// Our own FMOD-3-style sound calls on the game's one sound device: samples,
// channels, streams and module songs, named and shaped the way the game's FMOD
// audio mode calls them. Handles are plain ints that are never handed out
// twice in a run, so a handle kept across FSOUND_Close and a new FSOUND_Init
// (or a channel whose sound has ended and was replaced) reaches nothing.
// Booleans are ints: non-zero is true. Every call sets the error read by
// FSOUND_GetError (0 after a call that worked).
#pragma once

#include <string>
#include <vector>

// Values of FSOUND_SetOutput. Every one plays on the system's sound device;
// any other value fails with FMOD_ERR_OUTPUT.
enum : int {
    FSOUND_OUTPUT_AUTODETECT = -1,
    FSOUND_OUTPUT_DEFAULT = 0, // what the game passes when the data names no output
    FSOUND_OUTPUT_OPENAL = 1,
};

// FSOUND_GetError codes.
enum : int {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_UNINITIALIZED = 1, // called before FSOUND_Init
    FMOD_ERR_INIT = 2,          // the sound device could not be opened or the mixer refused the settings
    FMOD_ERR_OUTPUT = 3,        // FSOUND_SetOutput with a value that is no output
    FMOD_ERR_FILE_NOTFOUND = 4,
    FMOD_ERR_FILE_FORMAT = 5,   // a file that is no sound we can decode (MIDI songs among them)
    FMOD_ERR_INVALID_PARAM = 6, // an unknown or stale handle, or a value out of range
    FMOD_ERR_CHANNEL_ALLOC = 7, // no free channel
};

enum : int { FSOUND_FREE = -1 };

// Sample modes of FSOUND_Sample_Load and FSOUND_Stream_Open.
enum : unsigned { FSOUND_LOOP_OFF = 1, FSOUND_LOOP_NORMAL = 2, FSOUND_LOOP_BIDI = 4 };

int FSOUND_GetError();
// The reason behind the last failure in words (our own addition, for the log); "" after success.
const char* FSOUND_GetErrorReason();

// Chooses the output before FSOUND_Init; may be called again while running (the
// next initialisation uses it).
int FSOUND_SetOutput(int outputType);
int FSOUND_GetOutput();
// Opens the sound device. While already running it keeps every handle and returns true.
int FSOUND_Init(int mixRate, int maxChannels, unsigned flags);
// Stops and frees everything; every handle of this initialisation goes stale.
void FSOUND_Close();
// Once per frame: feeds streams and songs.
void FSOUND_Update();

// index is ignored (every sample gets a new handle); so are offset and length (the whole file loads).
int FSOUND_Sample_Load(int index, const char* name, unsigned mode, int offset, int length);
// Fills the non-null addresses: default frequency in Hz, volume 0..255, pan 0..255, priority.
int FSOUND_Sample_GetDefaults(int sample, int* frequency, int* volume, int* pan, int* priority);
// Stops every channel that plays the sample, then frees it.
void FSOUND_Sample_Free(int sample);

// channel FSOUND_FREE takes any free channel; dsp must be null. Returns the channel handle, -1 on failure.
int FSOUND_PlaySoundEx(int channel, int sample, void* dsp, int startPaused);
// True while the channel's sound has not ended (a paused channel is playing).
int FSOUND_IsPlaying(int channel);
int FSOUND_SetPaused(int channel, int paused);
int FSOUND_GetPaused(int channel);
// 0 silent .. 255 full.
int FSOUND_SetVolume(int channel, int volume);
int FSOUND_GetVolume(int channel);
// 0 left, 128 centre, 255 right.
int FSOUND_SetPan(int channel, int pan);
int FSOUND_GetPan(int channel);
// Playback rate in Hz; the sample's default frequency plays it at its own pitch.
int FSOUND_SetFrequency(int channel, int frequency);
int FSOUND_GetFrequency(int channel);
int FSOUND_StopSound(int channel);

// Opens a file for streaming (mode: FSOUND_LOOP_NORMAL loops, anything else plays once);
// 0 when the file is missing or cannot be decoded.
int FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length);
// A sample handle that carries the stream's defaults (it cannot be played itself).
int FSOUND_Stream_GetSample(int stream);
// Starts the stream from its beginning on a channel, unpaused; the channel handle, -1 on failure.
int FSOUND_Stream_Play(int channel, int stream);
int FSOUND_Stream_Close(int stream);

// Loads a tracker module (mod, s3m, xm, it and kin); 0 on failure, MIDI songs included.
int FMUSIC_LoadSong(const char* name);
// Songs loop by default; 0 makes them play once.
int FMUSIC_SetLooping(int song, int looping);
// Starts the song from its beginning.
int FMUSIC_PlaySong(int song);
int FMUSIC_SetPaused(int song, int paused);
int FMUSIC_IsPlaying(int song);
// 0 silent .. 255 full.
int FMUSIC_SetMasterVolume(int song, int volume);
// Rate factor, 1 = normal: twice as fast is an octave higher.
int FMUSIC_SetMasterSpeed(int song, float speed);
int FMUSIC_StopSong(int song);
int FMUSIC_FreeSong(int song);

// Tests: records every call above as "name(arg,arg,...)" while on.
void FmodRecordCalls(bool on);
const std::vector<std::string>& FmodRecordedCalls();
void FmodClearRecordedCalls();
// Tests: FSOUND_Init with any of these flag bits set fails, as on a sound card
// without that mixer mode (0 refuses none).
void FmodRefuseInitFlags(unsigned flags);
