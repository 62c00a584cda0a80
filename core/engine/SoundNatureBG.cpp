#include "core/engine/SoundNatureBG.h"

#include <cmath>

#include "core/model/SegmentNatureBG.h"

CSoundNatureBG::~CSoundNatureBG() {
    terminate();
}

bool CSoundNatureBG::prepareSegment() {
    playlist_.reset();
    const auto* nature = static_cast<const CSegmentNatureBG*>(segment_);
    const auto changeSeconds = static_cast<unsigned>(nature->change.getValue()) * 60u;
    const auto transitionFrames =
        static_cast<unsigned>(std::floor(sampleRate_ * nature->transition.getValue()));
    playlist_ = std::make_unique<CPlaylist>(nature->files, nature->shuffle, changeSeconds,
                                            sampleRate_, transitionFrames, position_, errorText_);
    return playlist_->start();
}

bool CSoundNatureBG::initSource() {
    return takePreparation();
}

bool CSoundNatureBG::terminate() {
    bool closed = true;
    if (playlist_) {
        if (!playlist_->close()) {
            errorText_ = "Failed to terminate the nature playlist.";
            closed = false;
        }
        playlist_.reset();
    }
    return CSound::terminate() && closed;
}

bool CSoundNatureBG::renderFrame(float frame[2], unsigned) {
    if (!playlist_) {
        frame[0] = frame[1] = 0.0f;
        return true;
    }
    if (!playlist_->read(frame)) {
        errorText_ = "Failed to read the nature playlist.";
        return false;
    }
    return true;
}
