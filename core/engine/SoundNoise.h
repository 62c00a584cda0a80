#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/engine/Sound.h"
#include "core/engine/SoundClip.h"

// Coloured noise: the colour clip cross-faded with the smooth clip, both looping, shaped by
// the band filter that it adds to the lane's effects chain.
class CSoundNoise : public CSound {
public:
    ~CSoundNoise() override;

    // Decodes the clips that the segments need before the run renders.
    void prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) override;
    bool init() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    bool renderFrames(float* out, unsigned count, unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }
    void flushEffects() override;

    // Internals/Noise/<name>.ogg of the installation; colour 0 brown, 1 pink, 2 white.
    static std::string getSmoothClipPath();
    static std::string getColourClipPath(int colour);

private:
    // Stands in for a file reader over a clip in memory: reads one frame and loops.
    struct ClipReader {
        std::shared_ptr<const CSoundClip> clip;
        std::size_t position = 0;
        bool open = false;

        // Inline: two clips are read every frame.
        bool readFrame(float frame[2]) {
            const std::size_t frames = clip ? clip->frames() : 0;
            if (frames == 0) {
                frame[0] = frame[1] = 0.0f;
                return false;
            }
            const float* source = clip->frame(position);
            frame[0] = source[0];
            frame[1] = source[1];
            if (++position == frames) {
                position = 0;
            }
            return true;
        }
        void advance(std::size_t frames) {
            position += frames;
            if (position == clip->frames()) {
                position = 0;
            }
        }
        void close();
    };

    // The clips that prepareRun decoded; init takes them from here, not from the shared
    // cache, so that a segment start takes no lock.
    std::shared_ptr<const CSoundClip> clipOf(int colour) const;
    std::shared_ptr<const CSoundClip> preparedSmooth_;
    std::shared_ptr<const CSoundClip> preparedColours_[3];
    unsigned preparedRate_ = 0;

    ClipReader smooth_;
    ClipReader colour_;
    // The segment's properties as this run reads them.
    CPropertyRun smoothnessRun_;
    CPropertyRun filterRun_;
    CPropertyRun frequencyRun_;
    CPropertyRun sharpnessRun_;
    unsigned holdCounter_ = 0;
    double heldCentre_ = 0.0;
    double filterTime_ = 0.0;
    double gain_ = 0.0;
    double centre_ = 0.0;
    double sharpness_ = 0.0;
};
