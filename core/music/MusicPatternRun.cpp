#include "core/music/MusicPatternRun.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>

void CMusicPatternRun::load(const CMusicPattern& pattern, CMusicParams* newParams) {
    params = newParams;
    phrases = pattern.phrases;
    if (phrases.empty())
        phrases.resize(1);
    for (CMusicPhrase& phrase : phrases) {
        phrase.params = params;
        phrase.reserveForPlay(*params);
    }
    currentPhrase.params = params;
    currentPhrase.reserveForPlay(*params);
    reference_.reserveForPlay(*params);
    reset();
}

void CMusicPatternRun::reset() {
    repetitionCounter = 0;
    currentIndex = 0;
    currentPhrase = phrases[0];
    chordCursor = 0;
}

void CMusicPatternRun::advance() {
    ++repetitionCounter;
    params->variationProbability = params->baseVariationProbability;
    if (repetitionCounter >= params->repetitions) {
        switch (params->patternMode) {
        case PatternModeProgression:
            reference_ = phrases[0];
            phrases[0].generate(params, reference_);
            break;
        case PatternModeRandom:
            createPatternPhrase(params, phrases[0]);
            break;
        default: {
            const int count = static_cast<int>(phrases.size());
            if (count > 1) {
                int index;
                do {
                    index = std::min(static_cast<int>(getRandom01() * count), count - 1);
                } while (index == currentIndex);
                currentIndex = index;
            }
            break;
        }
        }
        repetitionCounter = 0;
    }
    params->variationProbability = params->improvisation;
    currentPhrase.generate(params, phrases[static_cast<std::size_t>(currentIndex)]);
    chordCursor = 0;
}
