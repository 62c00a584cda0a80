#pragma once

#include "core/music/MusicPhrase.h"

#include <cstdint>
#include <vector>

class CMusicParams;

enum TypePatternMode : std::int32_t {
    PatternModeIndependent = 0,
    PatternModeVariations = 1,
    PatternModeProgression = 2,
    PatternModeRandom = 3,
};

// The stored phrases of a piece and the phrase it starts on.
class CMusicPattern {
public:
    void build(CMusicParams* params);
    // Binds the phrases to params and starts on the first.
    void reset(CMusicParams* params);

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    CMusicParams* params = nullptr;
    std::vector<CMusicPhrase> phrases;
    CMusicPhrase currentPhrase;
};

// Creates a phrase of the piece's own length from nothing.
void createPatternPhrase(CMusicParams* params, CMusicPhrase& phrase);
