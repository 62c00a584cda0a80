#pragma once

#include <array>

#include "core/engine/Sound.h"
#include "core/music/MusicInstrument.h"
#include "core/music/MusicPlayer.h"

class CSegmentMusic;

// Plays a music segment's piece on the synthesizer and hands its output on frame by
// frame. The performance levels follow the segment's properties once per block.
class CSoundMusic : public CSound {
public:
    CSoundMusic() = default;
    // Tests play the piece on a synthesizer renderer of their own.
    explicit CSoundMusic(CMidiSynth::RendererFactory factory) : player_(std::move(factory)) {}
    ~CSoundMusic() override;

    // The first segment's synthesizer is opened here, before rendering; a failure is
    // reported by init, which tries again.
    void prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) override;
    bool init() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    // While every level is a constant, a span is copied from the synthesizer's blocks.
    bool renderFrames(float* out, unsigned count, unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }

private:
    // The instrument catalogue and an opened synthesizer.
    bool prepareSegment() override;
    void passLevels(double t);
    bool renderBlock();
    bool levelsConstant() const;

    // Harmony, melody, percussions, drums, ambience, performers and tempo: what the
    // performance follows while it plays, as this run reads it.
    std::array<CPropertyRun, 7> levels_;
    CMusicPlayer player_;
    CMusicInstrumentCatalogue catalogue_;
    std::array<float, 2 * kMusicBlockFrames> buffer_{};
    int bufferIndex_ = kMusicBlockFrames;
};
