#pragma once

#include "core/music/MidiSynth.h"
#include "core/music/Music.h"
#include "core/music/MusicPerformance.h"

#include <cstdint>

// Performs a piece on the synthesizer: the piece steps one tick every kMusicTickFrames frames,
// inside the reads.
inline constexpr int kMusicTickFrames = 240;
inline constexpr int kMusicBlockFrames = 2205;

class CMusicPlayer {
public:
    CMusicPlayer() = default;
    explicit CMusicPlayer(CMidiSynth::RendererFactory factory) : m_synth(std::move(factory)) {}

    // Opens the synthesizer and borrows its soundfont copy ahead of start, outside the
    // render path: loading another copy of the font takes a large part of a second.
    bool prepare(int sampleRate);
    bool isPrepared(int sampleRate) const { return m_preparedRate == sampleRate; }
    // Loads piece into the player's own performance, so the segment's own piece may be saved,
    // copied or composed anew while the mixer thread plays: start and render then allocate
    // nothing.
    void load(const CMusic& piece);
    // Plays the loaded piece.
    bool start(const CMusicInstrumentCatalogue* catalogue, std::int64_t frameLimit, int sampleRate);
    // load, then start.
    bool start(const CMusic& piece, const CMusicInstrumentCatalogue* catalogue,
               std::int64_t frameLimit, int sampleRate);
    bool render(float* buffer, std::int64_t frames);
    bool stop();

    void setHarmony(double value) { m_performance.setHarmony(value); }
    void setMelody(double value) { m_performance.setMelody(value); }
    void setPercussions(double value) { m_performance.setPercussions(value); }
    void setDrums(double value) { m_performance.setDrums(value); }
    void setAmbience(double value) { m_performance.setAmbience(value); }
    void setPerformers(double share) { m_performance.setPerformers(share); }
    void setTempo(double beatsPerMinute) { m_performance.setTempo(beatsPerMinute); }

    const CMusicPerformance& performance() const { return m_performance; }
    std::int64_t framesStepped() const { return m_framesStepped; }
    const std::string& getLastError() const { return m_synth.getLastError(); }

private:
    static void syncProc(platform::midi::MidiStream& stream, void* user);

    CMusicPerformance m_performance;
    CMidiSynth m_synth;
    std::int64_t m_frameLimit = 0;
    std::int64_t m_framesStepped = 0;
    int m_sampleRate = 44100;
    bool m_started = false;
    // The rate of a synthesizer opened by prepare and not played yet; 0 when none.
    int m_preparedRate = 0;
};
