#pragma once

#include "core/base/Random.h"
#include "core/music/Music.h"
#include "core/music/MusicInstrument.h"

#include <memory>

// A composed piece with the settings a new music segment gets.
struct ComposedPiece {
    CMusicInstrumentCatalogue catalogue;
    std::unique_ptr<CMusic> music = std::make_unique<CMusic>();

    explicit ComposedPiece(std::uint32_t seed, int patternMode = 0, int decaying = 3,
                           int sustained = 3, int barsPerPhrase = 4) {
        initInstrumentCatalogue(catalogue);
        seedRandomWith(seed);
        CMusicParams& params = music->params;
        params.catalogue = &catalogue;
        params.barsPerPhrase = barsPerPhrase;
        params.patternMode = patternMode;
        params.renewalMode = patternMode <= 1 ? 2 : patternMode == 2 ? 3 : 1;
        pickInstrumentSet(catalogue, decaying, sustained, params.instrumentSet);
        music->generate();
    }
};
