#pragma once

#include <memory>

#include "core/engine/Playlist.h"
#include "core/engine/Sound.h"

// Nature backgrounds: an endless play list whose files loop and hand over to each other
// with a linear cross-fade.
class CSoundNatureBG : public CSound {
public:
    ~CSoundNatureBG() override;

    bool init() override { return CSound::init() && initSource(); }
    bool streamsFiles() const override { return true; }
    bool initSource() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }

private:
    // Makes the play list and opens its first files.
    bool prepareSegment() override;

    std::unique_ptr<CPlaylist> playlist_;
};
