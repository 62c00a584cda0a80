/*
 * Holds the calls that filter channels, blocks or bands together to the exact bits of filtering
 * them one by one. Each test gives the same noise to twin sets of states or filters, runs one set
 * through the combined call and the other through the simpler one, and compares the output bytes.
 * History stays in the objects between blocks, so twins must get the same blocks and settings in
 * the same order. The third test measures against processStereo, which the first checks sample by
 * sample.
 */
#include "platform/audio/dsp/Biquad.h"
#include "platform/audio/dsp/BiquadFilter.h"
#include "platform/audio/dsp/ParametricEq.h"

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
    // At 20 Hz and 44.1 kHz the cutoff is under a two-thousandth of the sample rate, which puts
    // the poles close to the unit circle: the history fades slowly, and a rounding difference in
    // it would show for many samples.
    const Case cases[] = {
        {"20 Hz high-pass, 2 octaves", highPassCoefficients(44100.0, 20.0, 2.0, 0.0)},
        {"1 kHz high-pass at 8 kHz", highPassCoefficients(8000.0, 1000.0, 2.0, 0.0)},
        {"3 kHz low-pass", lowPassCoefficients(48000.0, 3000.0, 0.0, 0.7071067811865476)},
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd lengths 1 and 5 leave a frame over for any loop that takes frames in pairs or
        // fours, and 4096 gives small differences time to build up.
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
                // The buffers are not refilled, so the second block filters the output of the
                // first. Both ways then start from equal input only if the first comparison held,
                // which the ASSERT ensures by ending the test on a mismatch.
                BiquadState::processStereo(left, right, c.coefficients, stereo.data(), frames);
                for (int i = 0; i < frames; ++i) {
                    float* frame = alone.data() + 2 * i;
                    frame[0] = static_cast<float>(leftAlone.process(c.coefficients, frame[0]));
                    frame[1] = static_cast<float>(rightAlone.process(c.coefficients, frame[1]));
                }
                // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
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

// Two filters side by side give each block exactly as its own filter does, whether both are
// steady (one pass for both), one glides to new settings or filters one channel only.
TEST(BiquadStereo, TwoFiltersSideBySideGiveEachBlockAsItsFilterAlone) {
    struct Case {
        const char* name;
        BiquadFilterParams a;
        BiquadFilterParams b;
        BiquadFilterParams bLater; // set on b (and its twin) after the first block
    };
    const BiquadFilterParams highPass{PassType::HighPass, 20.0, 2.0, 0.7071067811865476,
                                      kAllChannels};
    const BiquadFilterParams lowPass{PassType::LowPass, 3000.0, 0.0, 0.7071067811865476,
                                     kAllChannels};
    BiquadFilterParams leftOnly = lowPass;
    leftOnly.channels = kLeftChannel;
    BiquadFilterParams higher = highPass;
    higher.cutoffHz = 400.0;
    const Case cases[] = {
        {"both steady", highPass, lowPass, lowPass},
        {"one glides", highPass, highPass, higher},
        {"one on the left only", highPass, leftOnly, leftOnly},
    };
    std::mt19937 random(8);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These live through all four lengths, 24134 frames in a row, so each length starts from
        // the history and settings that the one before it left.
        BiquadFilter a, b, aAlone, bAlone;
        for (BiquadFilter* filter : {&a, &b, &aAlone, &bAlone})
            filter->prepare(44100.0);
        a.setParameters(c.a);
        aAlone.setParameters(c.a);
        b.setParameters(c.b);
        bAlone.setParameters(c.b);
        for (int frames : {1, 37, 4096, 20000}) {
            std::vector<float> blockA(2 * static_cast<std::size_t>(frames));
            std::vector<float> blockB(blockA.size());
            for (float& value : blockA)
                value = sample(random);
            for (float& value : blockB)
                value = sample(random);
            std::vector<float> aloneA = blockA;
            std::vector<float> aloneB = blockB;
            BiquadFilter::processSideBySide(a, blockA.data(), b, blockB.data(), frames);
            aAlone.process(aloneA.data(), frames);
            bAlone.process(aloneB.data(), frames);
            EXPECT_EQ(std::memcmp(blockA.data(), aloneA.data(), blockA.size() * sizeof(float)), 0)
                << frames << " frames, a";
            EXPECT_EQ(std::memcmp(blockB.data(), aloneB.data(), blockB.size() * sizeof(float)), 0)
                << frames << " frames, b";
            // The change comes after the 1-frame block; later rounds set the same values again. A
            // glide of kParameterGlideMs has a time constant of 441 frames at 44.1 kHz, so it is
            // still under way when the 37-frame block ends and has room to settle within the
            // 20000-frame block.
            b.setParameters(c.bLater);
            bAlone.setParameters(c.bLater);
        }
    }
}

// Two blocks side by side, in the widest way this processor runs and in the baseline way,
// give each block and history exactly as processStereo on each alone.
TEST(BiquadStereo, TwoBlocksSideBySideFilterAsEachAlone) {
    const BiquadCoefficients ca = highPassCoefficients(44100.0, 20.0, 2.0, 0.0);
    const BiquadCoefficients cb = lowPassCoefficients(48000.0, 3000.0, 0.0, 0.7071067811865476);
    std::mt19937 random(12);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    // States are made anew for each width while the random sequence runs on, so the widths filter
    // different noise; each is compared with processStereo, not with the other.
    for (BiquadState::Width width : {BiquadState::Width::Widest, BiquadState::Width::Baseline}) {
        SCOPED_TRACE(width == BiquadState::Width::Widest ? "widest" : "baseline");
        // Index 0 is the left channel, 1 the right.
        BiquadState a[2], b[2], aAlone[2], bAlone[2];
        for (int frames : {1, 3, 4096}) {
            std::vector<float> blockA(2 * static_cast<std::size_t>(frames));
            std::vector<float> blockB(blockA.size());
            for (float& value : blockA)
                value = sample(random);
            // A thousand times quieter than the first block, so that the two differ in scale as
            // well as in content and filter.
            for (float& value : blockB)
                value = sample(random) * 1e-3f;
            std::vector<float> aloneA = blockA;
            std::vector<float> aloneB = blockB;
            BiquadState::processTwoStereo(a[0], a[1], ca, blockA.data(), b[0], b[1], cb,
                                          blockB.data(), frames, width);
            BiquadState::processStereo(aAlone[0], aAlone[1], ca, aloneA.data(), frames);
            BiquadState::processStereo(bAlone[0], bAlone[1], cb, aloneB.data(), frames);
            EXPECT_EQ(std::memcmp(blockA.data(), aloneA.data(), blockA.size() * sizeof(float)), 0)
                << frames << " frames, a";
            EXPECT_EQ(std::memcmp(blockB.data(), aloneB.data(), blockB.size() * sizeof(float)), 0)
                << frames << " frames, b";
        }
        // A probe moves the history on, so it comes after the last length, and both twins get the
        // same one.
        EXPECT_EQ(a[1].process(ca, 0.25), aAlone[1].process(ca, 0.25));
        EXPECT_EQ(b[0].process(cb, -0.5), bAlone[0].process(cb, -0.5));
    }
}

// Two equaliser bands in series in one pass give the block exactly as the two one after the
// other, whether both shape it steadily, one is flat or one glides to a new gain.
TEST(BiquadStereo, TwoBandsInSeriesGiveTheBlockOfOneAfterTheOther) {
    struct Case {
        const char* name;
        ParametricEqParams low;
        ParametricEqParams high;
        ParametricEqParams highLater; // set after the first block
    };
    const ParametricEqParams low{125.0, 8.0, 15.0};
    const ParametricEqParams high{3000.0, 12.0, 12.0};
    const ParametricEqParams flat{3000.0, 12.0, 0.0};
    const Case cases[] = {
        {"both steady", low, high, high},
        {"one flat", low, flat, flat},
        {"one glides", low, high, ParametricEqParams{3000.0, 12.0, -6.0}},
    };
    std::mt19937 random(21);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParametricEq a, b, aAlone, bAlone;
        for (ParametricEq* band : {&a, &b, &aAlone, &bAlone})
            band->prepare(44100.0);
        a.setParameters(c.low);
        aAlone.setParameters(c.low);
        b.setParameters(c.high);
        bAlone.setParameters(c.high);
        for (int frames : {1, 37, 4096, 20000}) {
            std::vector<float> block(2 * static_cast<std::size_t>(frames));
            for (float& value : block)
                value = sample(random);
            std::vector<float> alone = block;
            ParametricEq::processInSeries(a, b, block.data(), frames);
            // The second band takes the first one's output from the same buffer. The order counts
            // even for linear filters: swapped, they are equal in theory but round differently, so
            // the bytes could differ.
            aAlone.process(alone.data(), frames);
            bAlone.process(alone.data(), frames);
            EXPECT_EQ(std::memcmp(block.data(), alone.data(), block.size() * sizeof(float)), 0)
                << frames << " frames";
            // In the gliding case the gain goes from 12 to -6 and so passes through 0, the flat
            // setting, on its way; the later blocks must match through that too.
            b.setParameters(c.highLater);
            bAlone.setParameters(c.highLater);
        }
    }
}
