#include "platform/audio/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace platform::audio::dsp;

// Both channels side by side give each channel's samples and history exactly as the filter
// taking one sample at a time.
TEST(BiquadStereo, BothChannelsTogetherFilterAsEachChannelAlone) {
    struct Case {
        const char* name;
        BiquadCoefficients coefficients;
    };
    const Case cases[] = {
        {"20 Hz high-pass, 2 octaves", highPassCoefficients(44100.0, 20.0, 2.0, 0.0)},
        {"1 kHz high-pass at 8 kHz", highPassCoefficients(8000.0, 1000.0, 2.0, 0.0)},
        {"3 kHz low-pass", lowPassCoefficients(48000.0, 3000.0, 0.0, 0.7071067811865476)},
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int frames : {1, 2, 5, 4096}) {
            std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
            for (float& value : stereo)
                value = sample(random);
            std::vector<float> alone = stereo;
            BiquadState left;
            BiquadState right;
            BiquadState leftAlone;
            BiquadState rightAlone;
            // Two blocks, so that the history carried from the first shapes the second.
            for (int block = 0; block < 2; ++block) {
                BiquadState::processStereo(left, right, c.coefficients, stereo.data(), frames);
                for (int i = 0; i < frames; ++i) {
                    float* frame = alone.data() + 2 * i;
                    frame[0] = static_cast<float>(leftAlone.process(c.coefficients, frame[0]));
                    frame[1] = static_cast<float>(rightAlone.process(c.coefficients, frame[1]));
                }
                ASSERT_EQ(std::memcmp(stereo.data(), alone.data(), stereo.size() * sizeof(float)),
                          0)
                    << frames << " frames, block " << block;
            }
            // The next sample shows the same history in both.
            EXPECT_EQ(left.process(c.coefficients, 0.25), leftAlone.process(c.coefficients, 0.25));
            EXPECT_EQ(right.process(c.coefficients, -0.5),
                      rightAlone.process(c.coefficients, -0.5));
        }
    }
}
