#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/engine/AudioFileReader.h"
#include "core/engine/Sound.h"

// External audio: the trimmed part of one file, played once, looped with a hard cut, or
// looped with a cross-fade from its end into its start.
class CSoundMusicExt : public CSound {
public:
    CSoundMusicExt();
    ~CSoundMusicExt() override;

    bool init() override { return CSound::init() && initSource(); }
    bool streamsFiles() const override { return true; }
    bool initSource() override;
    bool finishSource() override;
    bool terminate() override;
    bool renderFrame(float frame[2], unsigned blockFrames) override;
    double getLevelFactor() const override { return 1.0; }

private:
    // Opens the file and finds its length.
    bool prepareSegment() override;

    std::string path_;
    // Two readers so the cross-fade can read the part's start while its end plays; they
    // change roles at each loop, so the new pass goes on exactly where the fade left it.
    std::unique_ptr<CAudioFileReader> readerA_;
    std::unique_ptr<CAudioFileReader> readerB_;
    bool fileOpen_ = false;
    std::int64_t length_ = 0;
    std::int64_t trimStartFrames_ = 0;
    std::int64_t trimEndFrames_ = 0;
    std::int64_t trimmedFrames_ = 0;
    std::int64_t played_ = 0;
    bool once_ = true;
    bool loop_ = false;
    bool crossFadeLoop_ = false;
    bool crossFadeActive_ = false;
    std::int64_t crossFadeFrames_ = 0;
};
