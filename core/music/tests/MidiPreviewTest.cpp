#include "core/music/MidiPreview.h"
#include "core/music/GeneralMidiMap.h"
#include "core/music/MusicInstrument.h"

#include "platform/audio/AudioDevices.h"
#include "testsupport/SoundfontFolder.h"
#include "testsupport/music/FakeSynth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace audio = platform::audio;
using platform::midi::MidiEvent;

namespace {

// The preview plays on the null device, which takes data by its clock.
class MidiPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio::initOutput(0, 44100)); }
    void TearDown() override { audio::freeOutput(); }
};

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(MidiPreviewTest, EventsReachTheRendererInOrderOnAMelodicChannelZero) {
    testsupport::SoundfontFolder folder("preview", ORVEN_TEST_SOUNDFONT);
    CMusicInstrumentCatalogue catalogue;
    buildInstrumentCatalogue(catalogue);
    SynthJournal journal;
    int channels = 0;
    CMidiPreview preview([&](int count, int rate, std::string& error) {
        channels = count;
        return recordingFactory(journal)(count, rate, error);
    });
    ASSERT_EQ(preview.open(), CMidiPreview::OpenResult::Opened);
    EXPECT_EQ(channels, 1);
    const int first = 3;
    const int second = static_cast<int>(catalogue.size()) - 1;
    ASSERT_NE(catalogue[first].volume, catalogue[second].volume);
    ASSERT_TRUE(preview.sound(first, catalogue[first].volume));
    ASSERT_TRUE(preview.release());
    ASSERT_TRUE(preview.sound(second, catalogue[second].volume));
    ASSERT_TRUE(waitFor([&] { return preview.pendingEvents() == 0; }));
    // The stream plays on: sound is heard after the events were taken.
    const std::uint64_t heard = preview.position();
    EXPECT_TRUE(waitFor([&] { return preview.position() > heard; }));
    preview.close();

    const auto velocity = [&](int row) { return static_cast<int>(catalogue[row].volume * 127); };
    struct Expected {
        MidiEvent type;
        int param;
    };
    const std::vector<Expected> expected = {
        {MidiEvent::Drums, 0},
        {MidiEvent::Program, getGeneralMidiProgram(first)},
        {MidiEvent::Note, 60 + 256 * velocity(first)},
        {MidiEvent::Note, 60},
        {MidiEvent::Program, getGeneralMidiProgram(second)},
        {MidiEvent::Note, 60 + 256 * velocity(second)},
    };
    ASSERT_EQ(journal.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(journal.events[i].channel, 0) << i;
        EXPECT_EQ(journal.events[i].type, expected[i].type) << i;
        EXPECT_EQ(journal.events[i].param, expected[i].param) << i;
    }
    EXPECT_FALSE(preview.sound(first, 1.0)) << "a closed preview takes no events";
}

TEST_F(MidiPreviewTest, OpenNamesWhatFailed) {
    struct Case {
        const char* name;
        bool font;
        bool output;
        bool renderer;
        CMidiPreview::OpenResult result;
    };
    for (const Case& c : {
             Case{"all there", true, true, true, CMidiPreview::OpenResult::Opened},
             Case{"no soundfont", false, true, true, CMidiPreview::OpenResult::FontLoadFailed},
             Case{"no output", true, false, true, CMidiPreview::OpenResult::StreamFailed},
             Case{"no synthesizer", true, true, false, CMidiPreview::OpenResult::StreamFailed},
         }) {
        // A folder of its own: a loaded font stays loaded for its path.
        testsupport::SoundfontFolder folder(c.name, c.font ? ORVEN_TEST_SOUNDFONT : "");
        if (!c.output)
            audio::freeOutput();
        SynthJournal journal;
        CMidiPreview preview(
            [&](int count, int rate,
                std::string& error) -> std::unique_ptr<platform::midi::MidiRenderer> {
                if (!c.renderer) {
                    error = "refused";
                    return nullptr;
                }
                return recordingFactory(journal)(count, rate, error);
            });
        EXPECT_EQ(preview.open(), c.result) << c.name;
        EXPECT_EQ(preview.isOpen(), c.result == CMidiPreview::OpenResult::Opened) << c.name;
        EXPECT_EQ(preview.sound(0, 1.0), preview.isOpen()) << c.name;
        preview.close();
        if (!c.output) {
            ASSERT_TRUE(audio::initOutput(0, 44100));
        }
    }
}

} // namespace
