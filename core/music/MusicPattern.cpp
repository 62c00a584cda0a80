#include "core/music/MusicPattern.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>

void CMusicPattern::createPhrase(CMusicPhrase& phrase) const {
    phrase.create(params, params->stepCount(), params->shortestNote, params->longestNote);
}

void CMusicPattern::build(CMusicParams* newParams) {
    params = newParams;
    params->variationProbability = params->baseVariationProbability;
    phrases.assign(static_cast<std::size_t>(std::max(params->phraseCount, 1)), CMusicPhrase{});
    CMusicPhrase first;
    createPhrase(first);
    switch (params->patternMode) {
    case PatternModeIndependent:
        phrases[0] = std::move(first);
        for (std::size_t i = 1; i < phrases.size(); ++i)
            createPhrase(phrases[i]);
        break;
    case PatternModeVariations:
        for (CMusicPhrase& phrase : phrases)
            phrase.generate(params, first);
        break;
    default:
        phrases[0] = std::move(first);
        break;
    }
    currentIndex = 0;
}

void CMusicPattern::reset(CMusicParams* newParams) {
    params = newParams;
    if (phrases.empty())
        phrases.resize(1);
    for (CMusicPhrase& phrase : phrases)
        phrase.params = params;
    repetitionCounter = 0;
    currentIndex = 0;
    currentPhrase = phrases[0];
}

void CMusicPattern::reserveForPlay() {
    if (phrases.empty())
        phrases.resize(1);
    for (CMusicPhrase& phrase : phrases)
        phrase.reserveForPlay(*params);
    currentPhrase.reserveForPlay(*params);
    reference_.reserveForPlay(*params);
}

void CMusicPattern::advance() {
    ++repetitionCounter;
    params->variationProbability = params->baseVariationProbability;
    if (repetitionCounter >= params->repetitions) {
        switch (params->patternMode) {
        case PatternModeProgression:
            reference_ = phrases[0];
            phrases[0].generate(params, reference_);
            break;
        case PatternModeRandom:
            createPhrase(phrases[0]);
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
    currentPhrase.chordCursor = 0;
}
