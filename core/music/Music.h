#pragma once

#include "core/music/MusicParams.h"
#include "core/music/MusicPattern.h"
#include "core/music/MusicPerformer.h"

#include <cstdint>
#include <vector>

// A composed piece with the parameters it came from, as the file stores it. A performance
// (core/music/MusicPerformance.h) plays a copy of it.
class CMusic {
public:
    CMusic();
    CMusic(const CMusic& other);
    CMusic& operator=(const CMusic& other);

    // Composes anew; the caller has pointed params.catalogue at a catalogue.
    bool generate();
    void createPerformers();
    void addPercussionPerformers();

    // Reads or writes the composition record (core/music/MusicSerialize.h). Reading refuses
    // a damaged record with the archive's bad-format error; afterwards every performer read
    // is active.
    template <class Archive> void serialize(Archive& ar, int documentVersion);

    CMusicParams params;
    std::int32_t activePerformerCount = 0;
    std::vector<CMusicPerformer> performers;
    CMusicPattern pattern;

private:
    // Points every nested params pointer at this piece's own parameters.
    void bindParams();
};
