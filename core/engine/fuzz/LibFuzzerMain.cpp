// The session and preset fuzzing under libFuzzer; every session that is read must also
// render a first block of finite frames.
#include "core/engine/AudioMixer.h"
#include "core/model/OrvenDoc.h"
#include "core/model/fuzz/ModelFuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCheckFrames = 1000;

void renderFirstBlock(COrvenDoc& doc) {
    std::string error;
    CMixerStartParams params = makeSessionStartParams(doc, 44100);
    params.errorWindow = [&](const CMixerFailure& failure) { error = failure.text(); };
    CAudioMixer mixer;
    // A generator that cannot start (a missing file) fails with its own message.
    if (!mixer.startExport(params))
        return;
    std::vector<float> block(2 * kCheckFrames);
    const unsigned frames = mixer.pullBlock(block.data(), kCheckFrames);
    mixer.stopExport();
    for (unsigned i = 0; i < 2 * frames; ++i) {
        if (!std::isfinite(block[i])) {
            std::fprintf(stderr, "frame %u is not finite\n", i / 2);
            std::abort();
        }
    }
    // The mixer's own guard silenced a lane: the loader let a value through that it must
    // have limited.
    if (error == kMixerNotFiniteText) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzModelInput(data, size, renderFirstBlock);
}
