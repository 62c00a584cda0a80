/*
 * Holds the span kernels to the results of plain loops that handle one sample at a time. Most
 * tests give the same generated samples to a kernel and to its loop and compare the floats bit for
 * bit, so a kernel has to keep the loop's order of operations and its points of rounding. The
 * 16-bit conversion is compared by value, and the paired phasor kernels are compared with the
 * single-channel one. Sizes include very short and odd lengths, where samples can be left over
 * after the last full vector.
 */
#include "core/engine/SpanKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The loops the kernels stand for, one sample at a time.
void scaleStereoOneByOne(float* frames, unsigned count, double level, double leftShare,
                         double rightShare) {
    for (unsigned j = 0; j < count; ++j) {
        // The float is promoted to double, multiplied by level and then by the share, and rounded
        // to float once at the end. Multiplying level by the share first could change the last
        // bit.
        frames[2 * j] = static_cast<float>(frames[2 * j] * level * leftShare);
        frames[2 * j + 1] = static_cast<float>(frames[2 * j + 1] * level * rightShare);
    }
}

std::int16_t toInt16OneByOne(float value) {
    // Clamping comes before lrint so that the result fits 16 bits. lrint follows the current
    // rounding mode, by default to nearest with ties to even. NaN passes through the clamp, so
    // this helper is not used for it.
    return static_cast<std::int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

// Samples of every size a lane holds: quiet, loud, beyond full scale and below the normal range.
std::vector<float> samples(std::size_t count, unsigned seed) {
    // The seed fixes the samples, so a failing size can be repeated and two different seeds give
    // unrelated inputs.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> full(-1.5f, 1.5f);
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0:
            values[i] = full(random) * 1e-6f;
            break;
        case 1:
            // The first product is already rounded to a multiple of denorm_min, so the results are
            // values such as zero or about 1.4e-42 of either sign. A kernel that flushed subnormal
            // numbers to zero would differ here.
            values[i] = full(random) * std::numeric_limits<float>::denorm_min() * 1000.0f;
            break;
        default:
            values[i] = full(random);
        }
    }
    return values;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN match itself, which == would not. The
    // test for empty keeps null data pointers away from memcmp.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace

TEST(SpanKernels, TheLevelStageGivesTheSamplesOfTheOneByOneLoop) {
    struct Case {
        double level;
        double leftShare;
        double rightShare;
    };
    // The last case needs double precision in between: a subnormal sample near 1e-42 falls to
    // 1e-72, far below the range of float, before the right share of 1e30 brings it back.
    const Case cases[] = {{0.15, 1.0, 1.0},  {0.15 * 0.37, 1.0, 0.26}, {1.0, 0.0, 1.0},
                          {3.7, 0.5, 0.999}, {0.0, 1.0, 1.0},          {1e-30, 1.0, 1e30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (unsigned frames : {0u, 1u, 2u, 3u, 1001u}) {
            std::vector<float> kernel = samples(2 * frames, frames);
            std::vector<float> expected = kernel;
            spans::scaleStereo(kernel.data(), frames, c.level, c.leftShare, c.rightShare);
            scaleStereoOneByOne(expected.data(), frames, c.level, c.leftShare, c.rightShare);
            EXPECT_TRUE(sameBits(kernel, expected)) << frames << " frames";
        }
    }
}

TEST(SpanKernels, TheNoiseMixGivesTheSamplesOfTheOneByOneLoop) {
    for (double s : {0.0, 0.25, 0.5, 0.999, 1.0}) {
        for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{4000}}) {
            const std::vector<float> a = samples(count, 3);
            // A different seed from a, so exchanging the two inputs would show for any s other
            // than 0.5.
            const std::vector<float> b = samples(count, 4);
            std::vector<float> kernel(count);
            std::vector<float> expected(count);
            spans::crossMix(kernel.data(), a.data(), b.data(), count, s);
            for (std::size_t j = 0; j < count; ++j)
                expected[j] = static_cast<float>(a[j] * (1.0 - s) + b[j] * s);
            EXPECT_TRUE(sameBits(kernel, expected)) << s << ", " << count << " samples";
        }
    }
}

TEST(SpanKernels, SixteenBitsRoundToTheNearestEvenAndClampAsLrint) {
    const float step = 1.0f / 32768.0f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::int16_t expected;
    };
    // Ties go to the even neighbour: 1.5 and 2.5 steps both give 2, and 32766.5 gives 32766.
    // 32767.5 is clamped to 32767 first; rounding alone would reach 32768, which 16 bits cannot
    // hold.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.5f * step, 0},
        {1.5f * step, 2},
        {2.5f * step, 2},
        {-2.5f * step, -2},
        {-0.5f * step, 0},
        {0.49f * step, 0},
        {1.0f, 32767},
        {-1.0f, -32768},
        {1.0001f, 32767},
        {-1.0001f, -32768},
        {1e30f, 32767},
        {-1e30f, -32768},
        {inf, 32767},
        {-inf, -32768},
        {0.25f, 8192},
        {-0.75f, -24576},
        {32766.5f * step, 32766},
        {32767.5f * step, 32767},
    };
    std::vector<float> in;
    for (const Case& c : cases)
        in.push_back(c.value);
    // Added after the listed cases, so the loop over them leaves it out and out.back() is its
    // result.
    in.push_back(std::numeric_limits<float>::quiet_NaN());
    // The filler 1234 is no expected value, so an element the kernel failed to write would stand
    // out.
    std::vector<std::int16_t> out(in.size(), 1234);
    spans::toInt16(in.data(), out.data(), in.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(out[i], cases[i].expected) << cases[i].value;
        EXPECT_EQ(out[i], toInt16OneByOne(cases[i].value)) << cases[i].value;
    }
    EXPECT_EQ(out.back(), 0) << "NaN";

    const std::vector<float> many = samples(10001, 9);
    std::vector<std::int16_t> converted(many.size());
    spans::toInt16(many.data(), converted.data(), many.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < many.size(); ++i)
        differing += converted[i] != toInt16OneByOne(many[i]);
    EXPECT_EQ(differing, 0u);
}

TEST(SpanKernels, BothChannelsTogetherTurnAsEachChannelAlone) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    std::uniform_real_distribution<double> hz(20.0, 2000.0);
    for (int partials = 0; partials <= spans::kMaxPartials; ++partials) {
        SCOPED_TRACE(partials);
        spans::PhasorBank left;
        spans::PhasorBank right;
        left.partials = right.partials = partials;
        for (spans::PhasorBank* bank : {&left, &right}) {
            for (int k = 0; k < partials; ++k) {
                const double p = phase(random);
                const double step = 2.0 * std::numbers::pi * hz(random) * (k + 1) / 44100.0;
                // Each partial is a point on the unit circle at a random phase, with the cosine
                // and sine of its angle per frame as the step that turns it.
                bank->re[k] = std::cos(p);
                bank->im[k] = std::sin(p);
                bank->stepRe[k] = std::cos(step);
                bank->stepIm[k] = std::sin(step);
            }
        }
        // Rotating advances the bank it is given, so copies are turned and left and right keep the
        // common starting state for each kernel.
        spans::PhasorBank leftAlone = left;
        spans::PhasorBank rightAlone = right;
        constexpr unsigned kFrames = 3001;
        std::vector<float> alone(2 * kFrames, 7.0f);
        spans::rotatePhasors(leftAlone, alone.data(), kFrames);
        // The single-channel kernel writes to every second float, so starting one float later
        // fills the right ear's places.
        spans::rotatePhasors(rightAlone, alone.data() + 1, kFrames);
        // The kernel this processor runs (four doubles at a time with AVX2) and the baseline.
        for (auto* pair : {&spans::rotatePhasorPair, &spans::rotatePhasorPairBaseline}) {
            spans::PhasorBank leftTogether = left;
            spans::PhasorBank rightTogether = right;
            std::vector<float> together(2 * kFrames, 7.0f);
            pair(leftTogether, rightTogether, together.data(), kFrames);
            EXPECT_TRUE(sameBits(together, alone));
            // The end state must match too, since the next block would continue from it.
            for (int k = 0; k < partials; ++k) {
                EXPECT_EQ(leftTogether.re[k], leftAlone.re[k]);
                EXPECT_EQ(leftTogether.im[k], leftAlone.im[k]);
                EXPECT_EQ(rightTogether.re[k], rightAlone.re[k]);
                EXPECT_EQ(rightTogether.im[k], rightAlone.im[k]);
            }
            if (partials > 0) {
                // The phasors turned: the last frame is the sines' weighted mean, not silence.
                EXPECT_NE(together[2 * kFrames - 2], 0.0f);
            }
        }
    }
}

TEST(SpanKernels, TheMixAddsLanesAsOneByOneAndFindsEveryNumberThatIsNotFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::size_t samples;
        // A position equal to samples marks a wholly finite lane. The others put the bad number at
        // the start, at the end and in between, so neither full vectors nor the remainder can miss
        // it.
        std::size_t at; // where the lane holds bad; past the end for none
        float bad;
    };
    const Case cases[] = {{1, 1, 0.0f},   {7, 7, 0.0f},      {4001, 4001, 0.0f},
                          {4001, 0, nan}, {4001, 4000, inf}, {4001, 2047, -inf},
                          {9, 8, -nan},   {33, 31, nan},     {1, 0, inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.bad << " at " << c.at);
        std::vector<float> lane = samples(c.samples, 5);
        if (c.at < c.samples)
            lane[c.at] = c.bad;
        const std::vector<float> before = samples(c.samples, 6);
        for (bool first : {true, false}) {
            std::vector<float> kernel = before;
            std::vector<float> expected = before;
            const bool finite = spans::mixLane(kernel.data(), lane.data(), c.samples, first);
            // The first lane replaces what the mix held and later ones add to it. The mix is
            // compared even when the lane is not finite, so the kernel must still write every
            // sample as well as return false.
            for (std::size_t i = 0; i < c.samples; ++i)
                expected[i] = first ? lane[i] : expected[i] + lane[i];
            EXPECT_EQ(finite, c.at >= c.samples) << (first ? "first" : "added");
            EXPECT_TRUE(sameBits(kernel, expected)) << (first ? "first" : "added");
        }
    }
}

TEST(SpanKernels, TheMasterRampGivesTheSamplesOfTheOneByOneLoop) {
    // Gains for up to 33 steps: steady, rising from silence, wandering, tiny.
    auto gainsOf = [](int kind) {
        // A step reads its own gain and the next, so 33 steps need 34 entries.
        std::vector<double> gains(34);
        for (std::size_t k = 0; k < gains.size(); ++k) {
            const double x = static_cast<double>(k);
            gains[k] = kind == 0   ? 2.0
                       : kind == 1 ? x / 16.0
                       : kind == 2 ? 1.7 + std::sin(x)
                                   : 1e-30 * x;
        }
        return gains;
    };
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<double> gains = gainsOf(kind);
        for (unsigned frames : {1u, 2u, 31u, 32u, 33u, 1000u, 1024u}) {
            std::vector<float> kernel = samples(2 * frames, frames + 11);
            std::vector<float> expected = kernel;
            spans::rampStereo(kernel.data(), frames, gains.data());
            for (unsigned i = 0; i < frames; ++i) {
                // The gain runs in a straight line from gains[step] to gains[step + 1]. With kind
                // 1, halfway through step 2 it is 2.5 / 16 = 0.15625. It is worked out from the
                // step's start for each frame; adding the slope up frame by frame would collect
                // rounding errors and change bits.
                const unsigned step = i / spans::kRampStepFrames;
                const double slope = (gains[step + 1] - gains[step]) / spans::kRampStepFrames;
                const double gain = gains[step] + slope * (i % spans::kRampStepFrames);
                expected[2 * i] = static_cast<float>(expected[2 * i] * gain);
                expected[2 * i + 1] = static_cast<float>(expected[2 * i + 1] * gain);
            }
            EXPECT_TRUE(sameBits(kernel, expected)) << "gains " << kind << ", " << frames;
        }
    }
}
