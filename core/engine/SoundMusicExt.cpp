#include "core/engine/SoundMusicExt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/TimeTexts.h"
#include "core/model/FrameCount.h"
#include "core/model/SegmentMusicExt.h"

CSoundMusicExt::CSoundMusicExt()
    : readerA_(std::make_unique<CAudioFileReader>()),
      readerB_(std::make_unique<CAudioFileReader>()) {}

CSoundMusicExt::~CSoundMusicExt() {
    terminate();
}

bool CSoundMusicExt::prepareSegment() {
    const auto* music = static_cast<const CSegmentMusicExt*>(segment_);
    readerA_->close();
    readerB_->close();
    fileOpen_ = false;
    length_ = 0;
    path_ = music->path;
    if (path_.empty())
        return true;
    fileOpen_ = true;
    if (!readerA_->open(path_, sampleRate_, false, true, quickStart_) ||
        (music->playMode == 2 && !readerB_->open(path_, sampleRate_, false, true, quickStart_))) {
        errorText_ =
            formatStdString("Failed to open the external sound file: \n\n%s", path_.c_str());
        readerA_->close();
        readerB_->close();
        fileOpen_ = false;
        return false;
    }
    length_ = readerA_->getLength();
    return true;
}

bool CSoundMusicExt::initSource() {
    const auto* music = static_cast<const CSegmentMusicExt*>(segment_);
    played_ = 0;
    crossFadeActive_ = false;
    once_ = music->playMode == 0;
    loop_ = music->playMode == 1;
    crossFadeLoop_ = music->playMode == 2;
    const double rate = sampleRate_;
    trimStartFrames_ = static_cast<std::int64_t>(toFrameCount(std::floor(music->trimStart * rate)));
    trimEndFrames_ = static_cast<std::int64_t>(toFrameCount(std::floor(music->trimEnd * rate)));
    // A trim end at or before the trim start leaves nothing to play.
    trimmedFrames_ = static_cast<std::int64_t>(
        toFrameCount(std::floor((music->trimEnd - music->trimStart) * rate)));
    if (!takePreparation())
        return false;
    if (path_.empty())
        return true;
    crossFadeFrames_ = trimmedFrames_ < static_cast<std::int64_t>(std::floor(rate * 5))
                           ? 0
                           : static_cast<std::int64_t>(std::floor(rate * 3));
    if (trimmedFrames_ == 0)
        return true;
    played_ = static_cast<std::int64_t>(position_) % trimmedFrames_;
    if (crossFadeLoop_ && crossFadeFrames_ > 0 && played_ >= trimmedFrames_ - crossFadeFrames_) {
        // Starting inside the fade: the incoming reader is as far into the part's start as
        // the fade has run.
        crossFadeActive_ = true;
        readerB_->seek(trimStartFrames_ + played_ - (trimmedFrames_ - crossFadeFrames_));
    }
    readerA_->seek(trimStartFrames_ + played_);
    return true;
}

bool CSoundMusicExt::finishSource() {
    if (!fileOpen_)
        return true;
    if (!readerA_->finishLength() || (readerB_->isOpen() && !readerB_->finishLength())) {
        errorText_ =
            formatStdString("Failed to open the external sound file: \n\n%s", path_.c_str());
        return false;
    }
    length_ = readerA_->getLength();
    return true;
}

bool CSoundMusicExt::terminate() {
    if (fileOpen_) {
        readerA_->close();
        readerB_->close();
        fileOpen_ = false;
    }
    return CSound::terminate();
}

bool CSoundMusicExt::renderFrame(float frame[2], unsigned) {
    frame[0] = frame[1] = 0.0f;
    if (path_.empty() || !fileOpen_ || length_ == 0 || trimmedFrames_ == 0 ||
        (once_ && played_ >= trimmedFrames_))
        return true;
    readerA_->readFrame(frame);
    if (crossFadeLoop_ && crossFadeFrames_ > 0) {
        const std::int64_t w = trimmedFrames_ - crossFadeFrames_;
        if (played_ == w) {
            crossFadeActive_ = true;
            readerB_->seek(trimStartFrames_);
        }
        if (crossFadeActive_) {
            float incoming[2];
            readerB_->readFrame(incoming);
            const double c = static_cast<double>(played_ - w) / crossFadeFrames_;
            frame[0] = static_cast<float>(frame[0] * (1.0 - c) + incoming[0] * c);
            frame[1] = static_cast<float>(frame[1] * (1.0 - c) + incoming[1] * c);
        }
    }
    ++played_;
    if (played_ >= trimmedFrames_) {
        if (loop_ || (crossFadeLoop_ && crossFadeFrames_ == 0)) {
            readerA_->seek(trimStartFrames_);
            played_ = 0;
        } else if (crossFadeLoop_) {
            std::swap(readerA_, readerB_);
            crossFadeActive_ = false;
            played_ = crossFadeFrames_;
        }
    }
    return true;
}
