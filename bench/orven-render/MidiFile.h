#pragma once

#include "platform/midi/MidiRenderer.h"

#include <cstdint>
#include <vector>

// One event the piece sent to its synthesizer, at the frame it was sent.
struct CCapturedMidiEvent {
    std::int64_t frame = 0;
    int channel = 0;
    platform::midi::MidiEvent type = platform::midi::MidiEvent::Note;
    int param = 0; // as the renderer takes it
};

struct CMidiFile {
    std::vector<std::uint8_t> bytes;
    // Notes that found all fifteen melodic channels holding their key and took one over.
    int collisions = 0;
};

// A format-0 standard MIDI file of the events, one tick per frame at sampleRate (a multiple
// of 100), ending at endFrame. A file has sixteen channels: the drum channel goes to channel
// 10, and each note of the others to one of the fifteen left, given its channel's program and
// pan just before it, so that every note sounds with its own instrument and none cuts
// another one of the same key short. Releases of keys that do not sound are left out.
CMidiFile makeStandardMidiFile(const std::vector<CCapturedMidiEvent>& events, int drumChannel,
                               unsigned sampleRate, std::int64_t endFrame);
