#include "core/music/MusicPattern.h"

#include "core/music/MusicParams.h"

#include <algorithm>

void createPatternPhrase(CMusicParams* params, CMusicPhrase& phrase) {
    phrase.create(params, params->stepCount(), params->shortestNote, params->longestNote);
}

void CMusicPattern::build(CMusicParams* newParams) {
    params = newParams;
    params->variationProbability = params->baseVariationProbability;
    phrases.assign(static_cast<std::size_t>(std::max(params->phraseCount, 1)), CMusicPhrase{});
    CMusicPhrase first;
    createPatternPhrase(params, first);
    switch (params->patternMode) {
    case PatternModeIndependent:
        phrases[0] = std::move(first);
        for (std::size_t i = 1; i < phrases.size(); ++i)
            createPatternPhrase(params, phrases[i]);
        break;
    case PatternModeVariations:
        for (CMusicPhrase& phrase : phrases)
            phrase.generate(params, first);
        break;
    default:
        phrases[0] = std::move(first);
        break;
    }
}

void CMusicPattern::reset(CMusicParams* newParams) {
    params = newParams;
    if (phrases.empty())
        phrases.resize(1);
    for (CMusicPhrase& phrase : phrases)
        phrase.params = params;
    currentPhrase = phrases[0];
}
