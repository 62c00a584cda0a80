#pragma once

#include "platform/midi/MidiRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::midi {

inline constexpr int kMidiBytesPerFrame = 8; // stereo 32-bit float

// A decoding MIDI stream: events go to the renderer, reads pull stereo float frames, and a
// one-time position callback fires inside a read exactly at its frame.
class MidiStream {
public:
    using SyncProc = void (*)(MidiStream& stream, void* user);

    MidiStream(std::unique_ptr<MidiRenderer> renderer, int channels, int sampleRate);

    bool setFont(const SoundFont& font);
    // False for a channel outside the stream.
    bool event(int channel, MidiEvent type, int param);
    // Renders frames into buffer; returns the frames written.
    std::int64_t read(float* buffer, std::int64_t frames);
    // Decoded bytes so far.
    std::uint64_t getPosition() const { return m_frames * kMidiBytesPerFrame; }
    // Arms the pending callback at bytePosition (replacing an armed one); it fires before the
    // frame at that position is rendered.
    void setSync(std::uint64_t bytePosition, SyncProc proc, void* user);

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }

private:
    std::unique_ptr<MidiRenderer> m_renderer;
    int m_channels;
    int m_sampleRate;
    std::uint64_t m_frames = 0;
    SyncProc m_syncProc = nullptr;
    void* m_syncUser = nullptr;
    std::uint64_t m_syncFrame = 0;
};

// FluidSynth at sampleRate: channels 0 .. channels - 2 melodic on bank 0, the last channel
// drums. Null with error set when the synthesizer cannot be made.
std::unique_ptr<MidiRenderer> createSynthRenderer(int channels, int sampleRate, std::string& error);

} // namespace platform::midi
