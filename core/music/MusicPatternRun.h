#pragma once

#include "core/music/MusicPattern.h"

#include <cstdint>
#include <vector>

// The pattern as one performance walks it. It plays copies of the stored phrases: a
// progression and a random pattern renew theirs as they play.
class CMusicPatternRun {
public:
    // Copies the pattern's phrases, bound to params, with room for what a performance
    // builds, so that advancing allocates nothing.
    void load(const CMusicPattern& pattern, CMusicParams* params);
    // Back to the first phrase, at its first chord.
    void reset();
    // A phrase has ended: moves on to the next phrase to play.
    void advance();

    CMusicParams* params = nullptr;
    std::vector<CMusicPhrase> phrases;
    std::int32_t currentIndex = 0;
    CMusicPhrase currentPhrase;
    std::int32_t chordCursor = 0;
    std::int32_t repetitionCounter = 0;

private:
    // The reference of a progression's next phrase, kept so that its room is kept.
    CMusicPhrase reference_;
};
