#pragma once

#include <cstdint>

namespace platform::midi {

enum class MidiEvent {
    Note,    // param: key + 256 x velocity; velocity 0 releases the key
    Program, // param: program of the channel's bank
    Drums,   // param: 1 makes the channel a drum channel (bank 128), 0 melodic (bank 0)
    Pan,     // param: 0 (left) .. 127 (right)
};

class SoundFont;

// What makes the sound of a MIDI stream; the stream adds positions and timed callbacks.
class MidiRenderer {
public:
    virtual ~MidiRenderer() = default;
    // Once per stream.
    virtual bool setFont(const SoundFont& font) = 0;
    virtual bool event(int channel, MidiEvent type, int param) = 0;
    // Adds nothing: writes frames of interleaved stereo floats.
    virtual void render(float* interleaved, std::int64_t frames) = 0;
};

} // namespace platform::midi
