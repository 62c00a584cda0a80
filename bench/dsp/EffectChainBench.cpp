// A 20000-frame block (the mixer's block) through every stage of a lane's effects chain
// at 44.1 kHz: all effects on at full level, and all of them neutral.

#include "platform/audio/dsp/BiquadFilter.h"
#include "platform/audio/dsp/Chorus.h"
#include "platform/audio/dsp/Echo.h"
#include "platform/audio/dsp/ParametricEq.h"
#include "platform/audio/dsp/Reverb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace platform::audio::dsp;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlockFrames = 20000;

struct Chain {
    Reverb reverb;
    Echo echo;
    Chorus chorus;
    BiquadFilter lowFilter;
    BiquadFilter highFilter;
    ParametricEq enhanceLow;
    ParametricEq enhanceHigh;
    ParametricEq noiseFilter;

    // level: every effect at the same level, 0 .. 1.
    explicit Chain(double level) {
        reverb.prepare(kRate);
        echo.prepare(kRate);
        chorus.prepare(kRate);
        lowFilter.prepare(kRate);
        highFilter.prepare(kRate);
        enhanceLow.prepare(kRate);
        enhanceHigh.prepare(kRate);
        noiseFilter.prepare(kRate);

        const double f = std::pow(level, 0.15);
        reverb.setParameters({0.0, 92.0 * f - 96.0, 2999.0 * f + 0.001, 0.001});
        echo.setParameters({25.0 * std::sqrt(level), 50.0, 423.0, 479.0, true});
        const double w = 50.0 * std::sqrt(level);
        chorus.setParameters({w, 50.0, w, 1.1, ChorusWaveform::Sine, 20.0, 180.0});
        lowFilter.setParameters({PassType::HighPass, 1000.0 * std::pow(level, 1.5) + 20.0, 2.0,
                                 0.7071067811865476, kAllChannels});
        highFilter.setParameters({PassType::LowPass, 5000.0 - 4750.0 * std::pow(level, 0.1), 2.0,
                                  0.7071067811865476, level > 0.0 ? kAllChannels : kNoChannels});
        enhanceLow.setParameters({125.0, 8.0, 15.0 * std::sqrt(level)});
        enhanceHigh.setParameters({3000.0, 12.0, 12.0 * std::sqrt(level)});
        noiseFilter.setParameters({1000.0, 1.0 + 12.0 * (1.0 - level), 15.0 * level});
    }

    void process(float* block, int frames) {
        reverb.process(block, frames);
        echo.process(block, frames);
        chorus.process(block, frames);
        lowFilter.process(block, frames);
        highFilter.process(block, frames);
        enhanceLow.process(block, frames);
        enhanceHigh.process(block, frames);
        noiseFilter.process(block, frames);
    }
};

std::vector<float> noiseBlock() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.3f, 0.3f);
    std::vector<float> block(2 * kBlockFrames);
    for (float& v : block) {
        v = uniform(random);
    }
    return block;
}

void fullChain(benchmark::State& state) {
    Chain chain(static_cast<double>(state.range(0)) / 100.0);
    const std::vector<float> input = noiseBlock();
    std::vector<float> block(input.size());
    for (auto _ : state) {
        block = input;
        chain.process(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    // How many times faster than real time one lane's chain runs.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlockFrames / kRate,
                           benchmark::Counter::kIsRate);
}

// One stage of the chain at full level, to see where the time goes.
template <typename Member> void stage(benchmark::State& state, Member member) {
    Chain chain(1.0);
    const std::vector<float> input = noiseBlock();
    std::vector<float> block(input.size());
    for (auto _ : state) {
        block = input;
        (chain.*member).process(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

// The reverb at full level along each of its paths (all give the same frames).
void reverbPath(benchmark::State& state, Reverb::Path path) {
    Chain chain(1.0);
    const std::vector<float> input = noiseBlock();
    std::vector<float> block(input.size());
    for (auto _ : state) {
        block = input;
        chain.reverb.process(block.data(), kBlockFrames, path);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

// The echo and the chorus at full level along each of their paths (same frames again).
template <typename Unit>
void delayPath(benchmark::State& state, Unit Chain::*unit, typename Unit::Path path) {
    Chain chain(1.0);
    const std::vector<float> input = noiseBlock();
    std::vector<float> block(input.size());
    for (auto _ : state) {
        block = input;
        (chain.*unit).process(block.data(), kBlockFrames, path);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

} // namespace

BENCHMARK(fullChain)->Arg(100)->Arg(50)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stage, reverb, &Chain::reverb)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(reverbPath, widest, Reverb::Path::Widest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(reverbPath, scalar, Reverb::Path::Scalar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stage, echo, &Chain::echo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stage, chorus, &Chain::chorus)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(delayPath, echoWidest, &Chain::echo, Echo::Path::Widest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(delayPath, echoScalar, &Chain::echo, Echo::Path::Scalar)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(delayPath, chorusWidest, &Chain::chorus, Chorus::Path::Widest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(delayPath, chorusScalar, &Chain::chorus, Chorus::Path::Scalar)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stage, highPass, &Chain::lowFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stage, peakingEq, &Chain::enhanceLow)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
