#include "core/music/MusicPlayer.h"

#include "MusicFixture.h"
#include "testsupport/SoundfontFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A default tone segment is a sine at 0.15 of full scale: RMS 0.106. A music segment at the
// default levels on the program's soundfont should sit near it; the synthesizer's gain is set
// so that three default pieces measure RMS 0.104 (peak 0.73) over their first 40 seconds.
TEST(MusicLoudness, DefaultPieceSitsNearADefaultTone) {
    testsupport::SoundfontFolder folder("loudness", ORVEN_PROGRAM_SOUNDFONT);
    constexpr int kRate = 44100;
    constexpr int kSeconds = 40;
    double sum = 0;
    std::int64_t frames = 0;
    double peak = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        seedRandomWith(seed);
        const int decaying = static_cast<int>(std::round(4 + 6 * getRandom01())) / 2;
        const int sustained = static_cast<int>(std::round(4 + 6 * getRandom01())) / 2;
        ComposedPiece piece(seed, 0, decaying, sustained);
        CMusicPlayer player;
        ASSERT_TRUE(player.start(*piece.music, &piece.catalogue, kSeconds * kRate, kRate))
            << player.getLastError();
        player.setHarmony(0.85);
        player.setMelody(0.25);
        player.setPercussions(0.2);
        player.setDrums(0.0);
        player.setAmbience(0.2);
        player.setPerformers(90.17 / 127);
        player.setTempo(30);
        std::vector<float> block(2 * kMusicBlockFrames);
        for (int i = 0; i < kSeconds * kRate / kMusicBlockFrames; ++i) {
            ASSERT_TRUE(player.render(block.data(), kMusicBlockFrames));
            for (const float sample : block) {
                sum += static_cast<double>(sample) * sample;
                peak = std::max(peak, static_cast<double>(std::abs(sample)));
            }
            frames += kMusicBlockFrames;
        }
    }
    const double rms = std::sqrt(sum / (2.0 * static_cast<double>(frames)));
    EXPECT_GT(rms, 0.07);
    EXPECT_LT(rms, 0.15);
    EXPECT_LT(peak, 1.0);
}
