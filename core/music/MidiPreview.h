#pragma once

#include "core/music/MidiEventQueue.h"
#include "core/music/MidiSynth.h"

#include <cstdint>
#include <memory>

namespace platform::audio {
class PlaybackStream;
} // namespace platform::audio

// A one-channel MIDI stream that plays on the output while it is open, for hearing one
// instrument at a time. Events reach the stream's feeder thread through a lock-free queue.
class CMidiPreview {
public:
    enum class OpenResult { Opened, StreamFailed, FontLoadFailed, FontSetFailed };
    static constexpr int kKey = 60;

    CMidiPreview();
    // Tests hand in a renderer of their own; the soundfont is still loaded.
    explicit CMidiPreview(CMidiSynth::RendererFactory factory);
    ~CMidiPreview();
    CMidiPreview(const CMidiPreview&) = delete;
    CMidiPreview& operator=(const CMidiPreview&) = delete;

    // Closes any open stream, then plays silence at the output rate with the program's
    // soundfont on a melodic channel 0.
    OpenResult open();
    void close();
    bool isOpen() const { return m_playback != nullptr; }

    // The catalogue row's General MIDI program, then the key at int(volume x 127).
    bool sound(int catalogueIndex, double volume);
    bool release();
    // Queued events that the stream has not taken yet.
    std::size_t pendingEvents() const { return m_queue.pending(); }
    // Bytes of the stream heard so far; 0 when closed.
    std::uint64_t position() const;

private:
    std::size_t fill(void* buffer, std::size_t bytes);

    CMidiSynth::RendererFactory m_factory;
    CMidiEventQueue m_queue;
    std::shared_ptr<const platform::midi::SoundFont> m_font;
    std::unique_ptr<platform::midi::MidiStream> m_stream;
    // Last, so that its feeder thread ends before the stream it reads goes.
    std::unique_ptr<platform::audio::PlaybackStream> m_playback;
};
