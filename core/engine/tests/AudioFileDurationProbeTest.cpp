#include "core/engine/AudioFileDurationProbe.h"

#include "core/model/FileDurationProbe.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include "WavTestFiles.h"

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
fs::path writeSilence(const fs::path& file, int rate, int frames) {
    CWavFileBuilder()
        .fmt(2, rate, 16)
        .data(std::vector<std::uint8_t>(static_cast<std::size_t>(frames) * 4, 0))
        .write(file);
    return file;
}
} // namespace

TEST(AudioFileDurationProbe, ModelMeasuresFilesThroughTheReader) {
    const fs::path dir = testsupport::scratchFolder("probe");
    installAudioFileDurationProbe();

    struct Case {
        int rate;
        int frames;
        double seconds;
    };
    for (const Case& c :
         {Case{44100, 110250, 2.5}, Case{48000, 24000, 0.5}, Case{22050, 22050 * 7, 7.0}}) {
        const fs::path file =
            writeSilence(dir / ("s" + std::to_string(c.rate) + ".wav"), c.rate, c.frames);
        double seconds = -1.0;
        std::string error;
        ASSERT_TRUE(probeFileDuration(file.string(), seconds, error)) << error;
        EXPECT_NEAR(seconds, c.seconds, 1e-9);
    }

    const fs::path notSound = dir / "notes.txt";
    std::FILE* f = std::fopen(notSound.c_str(), "w");
    std::fputs("not a sound file", f);
    std::fclose(f);
    double seconds = 0.0;
    std::string error;
    EXPECT_FALSE(probeFileDuration(notSound.string(), seconds, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(probeFileDuration((dir / "missing.wav").string(), seconds, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
    installFileDurationProbe(nullptr);
}
