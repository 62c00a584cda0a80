/*
 * Gives tests a silent synthesizer whose only output is a journal: rendering moves the journal's
 * clock on and events are stamped with it, so a test can check what was sent and when.
 */
#pragma once

#include "core/music/MidiSynth.h"

#include <vector>

// A renderer that writes silence and records every event with the frame it arrived at.
struct SynthEvent {
    std::int64_t frame;
    int channel;
    platform::midi::MidiEvent type;
    int param;
};

struct SynthJournal {
    std::vector<SynthEvent> events;
    std::int64_t frame = 0;
};

class RecordingRenderer final : public platform::midi::MidiRenderer {
public:
    explicit RecordingRenderer(SynthJournal& journal) : m_journal(journal) {}
    bool setFont(const platform::midi::SoundFont&) override { return true; }
    bool event(int channel, platform::midi::MidiEvent type, int param) override {
        m_journal.events.push_back({m_journal.frame, channel, type, param});
        return true;
    }
    void render(float* interleaved, std::int64_t frames) override {
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        // Moved after the block: events sent before a first render of 441 frames carry 0, those
        // sent after it 441.
        m_journal.frame += frames;
    }

private:
    // Held by reference, so the journal has to outlive the renderers.
    SynthJournal& m_journal;
};

inline CMidiSynth::RendererFactory recordingFactory(SynthJournal& journal) {
    return
        [&journal](int, int, std::string&) { return std::make_unique<RecordingRenderer>(journal); };
}
