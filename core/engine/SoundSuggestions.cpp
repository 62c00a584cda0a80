#include "core/engine/SoundSuggestions.h"

#include <cmath>
#include <utility>

#include "core/base/Folders.h"
#include "core/base/Random.h"
#include "core/base/TimeTexts.h"
#include "core/engine/PlayOrder.h"
#include "core/model/FileDurationProbe.h"
#include "core/model/SegmentSuggestions.h"

CSoundSuggestions::~CSoundSuggestions() {
    terminate();
}

bool CSoundSuggestions::prepareSegment() {
    const auto* voice = static_cast<const CSegmentSuggestions*>(segment_);
    random_ = voice->order == 1;
    paths_.clear();
    for (const CFileListEntry& entry : voice->files)
        paths_.push_back(makeLibraryAbsolute(entry.path, entry.libraryRelative));
    takeDurations();
    order_.assign(random_ ? paths_.size() : 0, 0);
    return true;
}

bool CSoundSuggestions::initSource() {
    const auto* voice = static_cast<const CSegmentSuggestions*>(segment_);
    random_ = voice->order == 1;
    fileCount_ = static_cast<int>(voice->files.size());
    counter_ = 0;
    nextStart_ = 0;
    remaining_ = 0;
    startOffset_ = 0;
    playing_ = false;
    if (!takePreparation())
        return false;
    if (random_ && fileCount_ > 0) {
        order_.back() = 0;
        shufflePlayOrder(order_);
    }
    return true;
}

namespace {
// The lengths the segment measured when its files were chosen or loaded: a scan of a long
// compressed file at every Play would hold up its start. A file not measured yet is here.
std::vector<std::int64_t> probeFrames(const std::vector<std::string>& paths, unsigned rate) {
    std::vector<std::int64_t> frames;
    for (const std::string& path : paths) {
        double seconds = 0.0;
        std::string ignored;
        if (!probeFileDuration(path, seconds, ignored))
            seconds = CAudioFileReader::probeDuration(path);
        frames.push_back(static_cast<std::int64_t>(std::floor(seconds * rate)));
    }
    return frames;
}
} // namespace

void CSoundSuggestions::prepareRun(unsigned sampleRate, const std::vector<CSegment*>& segments) {
    probed_.clear();
    probedRate_ = sampleRate;
    for (const CSegment* segment : segments) {
        const auto* voice = static_cast<const CSegmentSuggestions*>(segment);
        if (voice->order == 1)
            continue;
        ProbedList list;
        list.segment = segment;
        for (const CFileListEntry& entry : voice->files)
            list.paths.push_back(makeLibraryAbsolute(entry.path, entry.libraryRelative));
        list.durations = probeFrames(list.paths, sampleRate);
        probed_.push_back(std::move(list));
    }
}

void CSoundSuggestions::takeDurations() {
    // Only an ordered list needs the durations, to find where a late start lands.
    if (random_) {
        durations_.assign(paths_.size(), 0);
        return;
    }
    for (const ProbedList& list : probed_) {
        if (list.segment == segment_ && probedRate_ == sampleRate_ && list.paths == paths_) {
            durations_ = list.durations;
            return;
        }
    }
    // The list changed after the run started: probe it now.
    durations_ = probeFrames(paths_, sampleRate_);
}

bool CSoundSuggestions::terminate() {
    order_.clear();
    reader_.close();
    readerOpen_ = false;
    return CSound::terminate();
}

std::int64_t CSoundSuggestions::gapFrames(double seconds) const {
    return static_cast<std::int64_t>(std::floor(sampleRate_ * seconds));
}

void CSoundSuggestions::locateInList() {
    const auto* voice = static_cast<const CSegmentSuggestions*>(segment_);
    const std::int64_t gap = gapFrames(voice->gap.getValue());
    const std::int64_t position = position_;
    std::int64_t acc = 0;
    for (int i = 0; i < fileCount_; ++i) {
        const std::int64_t d = position - acc;
        const std::int64_t length = durations_[i];
        if (length == 0) {
            counter_ = i;
            return;
        }
        if (d < length) {
            counter_ = i;
            nextStart_ = acc + length + gap;
            startOffset_ = d;
            remaining_ = length - d;
            return;
        }
        if (d < length + gap) {
            counter_ = i + 1;
            nextStart_ = acc + length + gap;
            startOffset_ = 0;
            remaining_ = 0;
            playing_ = false;
            return;
        }
        acc += length + gap;
    }
}

bool CSoundSuggestions::openNextFile() {
    reader_.close();
    readerOpen_ = false;
    startOffset_ = 0;
    playing_ = true;
    if (!random_ && counter_ == 0) {
        locateInList();
        // Inside a pause: the file after it opens when the pause is over.
        if (!playing_)
            return true;
    }
    const int index = random_ ? order_[counter_] : counter_;
    if (index < 0 || index >= fileCount_) {
        errorText_ = "Failed to select the next voice file in the list.";
        return false;
    }
    const std::string& path = paths_[index];
    if (!reader_.open(path, sampleRate_, false, true)) {
        errorText_ = formatStdString("Failed to open the voice file: \n\n%s", path.c_str());
        return false;
    }
    readerOpen_ = true;
    if (remaining_ == 0) {
        remaining_ = reader_.getLength();
        if (remaining_ == 0) {
            errorText_ = "Failed to get the voice file size.";
            return false;
        }
    }
    reader_.seek(startOffset_);
    return true;
}

bool CSoundSuggestions::renderFrame(float frame[2], unsigned) {
    frame[0] = frame[1] = 0.0f;
    if (fileCount_ == 0)
        return true;
    const std::int64_t position = position_;
    if (!playing_) {
        if (position < nextStart_ || counter_ >= fileCount_)
            return true;
        if (!openNextFile())
            return false;
        if (!playing_)
            return true;
        ++counter_;
        if (random_ && counter_ >= fileCount_) {
            shufflePlayOrder(order_);
            counter_ = 0;
        }
        if (random_ && remaining_ + position > static_cast<std::int64_t>(segmentFrames_)) {
            // It would not end inside the segment: nothing more plays here.
            playing_ = false;
            fileCount_ = 0;
            return true;
        }
    }
    if (playing_ && counter_ <= fileCount_) {
        reader_.readFrame(frame);
        if (--remaining_ == 0) {
            playing_ = false;
            const auto* voice = static_cast<const CSegmentSuggestions*>(segment_);
            double gap = voice->gap.getValue();
            if (random_)
                gap = gap * 0.5 + getRandom01() * gap;
            // The pause starts after the file's last frame.
            nextStart_ = position + 1 + gapFrames(gap);
        }
    }
    return true;
}
