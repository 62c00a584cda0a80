#include "platform/midi/MidiStream.h"
#include "platform/midi/SoundFont.h"

#include "testsupport/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::midi::MidiEvent;

namespace {
constexpr int kRate = 44100;
constexpr const char* kTestFont = ORVEN_TEST_SOUNDFONT;

std::unique_ptr<platform::midi::MidiStream> openStream() {
    std::string error;
    auto renderer = platform::midi::createSynthRenderer(128, kRate, error);
    EXPECT_NE(renderer, nullptr) << error;
    auto stream =
        renderer ? std::make_unique<platform::midi::MidiStream>(std::move(renderer), 128, kRate)
                 : nullptr;
    auto font = platform::midi::SoundFont::load(kTestFont, error);
    EXPECT_NE(font, nullptr) << error;
    if (!stream || !font)
        return nullptr;
    EXPECT_TRUE(stream->setFont(*font));
    return stream;
}

std::vector<float> renderNote(platform::midi::MidiStream& stream, int channel, int key,
                              int frames = 32768) {
    stream.event(channel, MidiEvent::Note, key + 256 * 100);
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    EXPECT_EQ(stream.read(out.data(), frames), frames);
    stream.event(channel, MidiEvent::Note, key);
    return out;
}

double midiFrequency(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}
} // namespace

TEST(SynthStream, MelodicNotesSoundAtTheirPitch) {
    auto stream = openStream();
    ASSERT_NE(stream, nullptr);
    struct Case {
        int channel, program, key;
    };
    // Channel 9 is melodic too: only the last channel plays drums.
    const Case cases[] = {{0, 0, 69}, {5, 73, 72}, {9, 0, 57}, {126, 48, 64}};
    for (const Case& c : cases) {
        stream->event(c.channel, MidiEvent::Program, c.program);
        const auto out = renderNote(*stream, c.channel, c.key);
        const auto bins = testsupport::magnitudes(out, 0, 2048, 16384);
        const double expected = midiFrequency(c.key);
        EXPECT_NEAR(testsupport::peakBinFrequency(bins, kRate, 50, 5000), expected, expected * 0.01)
            << "channel " << c.channel << " key " << c.key;
    }
}

TEST(SynthStream, LastChannelPlaysDrums) {
    auto stream = openStream();
    ASSERT_NE(stream, nullptr);
    // Key 42 is a closed hi-hat on a drum kit and a low F sharp on a melodic channel.
    const auto drum = renderNote(*stream, 127, 42, 8192);
    const auto drumBins = testsupport::magnitudes(drum, 0, 0, 4096);
    EXPECT_GT(testsupport::centroid(drumBins, kRate), 3000.0);
    EXPECT_GT(testsupport::rms(testsupport::channel(drum, 2, 0)), 1e-3);

    const auto melodic = renderNote(*stream, 9, 42, 8192);
    const auto melodicBins = testsupport::magnitudes(melodic, 0, 0, 4096);
    EXPECT_LT(testsupport::centroid(melodicBins, kRate), 2000.0);
}

TEST(SynthStream, PanControllerMovesTheNote) {
    auto stream = openStream();
    ASSERT_NE(stream, nullptr);
    struct Case {
        int pan;
        bool leftLouder;
    };
    for (const Case c : {Case{0, true}, Case{127, false}}) {
        stream->event(3, MidiEvent::Pan, c.pan);
        const auto out = renderNote(*stream, 3, 60, 8192);
        const double left = testsupport::rms(testsupport::channel(out, 2, 0)),
                     right = testsupport::rms(testsupport::channel(out, 2, 1));
        ASSERT_GT(left + right, 1e-3);
        if (c.leftLouder)
            EXPECT_LT(right, 0.05 * left);
        else
            EXPECT_LT(left, 0.05 * right);
    }
    stream->event(3, MidiEvent::Pan, 64);
    const auto centred = renderNote(*stream, 3, 60, 8192);
    EXPECT_NEAR(testsupport::rms(testsupport::channel(centred, 2, 0)),
                testsupport::rms(testsupport::channel(centred, 2, 1)),
                0.05 * testsupport::rms(testsupport::channel(centred, 2, 0)));
}

TEST(SynthStream, ANewStreamStartsCleanAfterAnotherClosed) {
    {
        auto used = openStream();
        ASSERT_NE(used, nullptr);
        used->event(3, MidiEvent::Pan, 0);
        used->event(3, MidiEvent::Program, 48);
        used->event(3, MidiEvent::Note, 60 + 256 * 100); // left sounding
        used->event(5, MidiEvent::Drums, 1);
        std::vector<float> out(2 * 1024);
        used->read(out.data(), 1024);
    }
    auto stream = openStream();
    ASSERT_NE(stream, nullptr);
    std::vector<float> out(2 * 4096);
    ASSERT_EQ(stream->read(out.data(), 4096), 4096);
    EXPECT_EQ(testsupport::rms(testsupport::channel(out, 2, 0)) +
                  testsupport::rms(testsupport::channel(out, 2, 1)),
              0.0);
    EXPECT_EQ(stream->getPosition(), 4096u * 8);

    const auto centred = renderNote(*stream, 3, 60, 8192);
    EXPECT_NEAR(testsupport::rms(testsupport::channel(centred, 2, 0)),
                testsupport::rms(testsupport::channel(centred, 2, 1)),
                0.05 * testsupport::rms(testsupport::channel(centred, 2, 0)));
    const auto melodic = renderNote(*stream, 5, 57);
    const auto bins = testsupport::magnitudes(melodic, 0, 2048, 16384);
    EXPECT_NEAR(testsupport::peakBinFrequency(bins, kRate, 50, 5000), 220.0, 2.2);
}

TEST(SynthStream, FontLoadsOnceForTheProcessAndMissingFilesFail) {
    std::string error;
    const auto first = platform::midi::SoundFont::load(kTestFont, error);
    const auto again = platform::midi::SoundFont::load(kTestFont, error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(platform::midi::SoundFont::load("/nonexistent/font.sf2", error), nullptr);
    EXPECT_EQ(error, "The soundfont \"/nonexistent/font.sf2\" could not be loaded.");
}
