#include "platform/midi/MidiStream.h"

#include <gtest/gtest.h>

#include <vector>

using platform::midi::MidiEvent;
using platform::midi::MidiRenderer;
using platform::midi::MidiStream;

namespace {
// Records each render slice and each event with the frame it arrived at.
struct Journal {
    std::vector<std::int64_t> slices;
    std::vector<std::pair<std::int64_t, int>> events; // frame, param
    std::int64_t frame = 0;
};

class RecordingRenderer final : public MidiRenderer {
public:
    explicit RecordingRenderer(Journal& journal) : m_journal(journal) {}
    bool setFont(const platform::midi::SoundFont&) override { return true; }
    bool event(int, MidiEvent, int param) override {
        m_journal.events.emplace_back(m_journal.frame, param);
        return true;
    }
    void render(float* interleaved, std::int64_t frames) override {
        for (std::int64_t i = 0; i < 2 * frames; ++i)
            interleaved[i] = static_cast<float>(m_journal.frame);
        m_journal.slices.push_back(frames);
        m_journal.frame += frames;
    }

private:
    Journal& m_journal;
};

struct Ticker {
    std::vector<std::uint64_t> positions;
    std::uint64_t every = 1920;
    std::size_t limit = 1000;

    static void proc(MidiStream& stream, void* user) {
        auto& self = *static_cast<Ticker*>(user);
        self.positions.push_back(stream.getPosition());
        stream.event(0, MidiEvent::Note, static_cast<int>(stream.getPosition() / 8));
        if (self.positions.size() < self.limit)
            stream.setSync(stream.getPosition() + self.every, &Ticker::proc, user);
    }
};
} // namespace

TEST(MidiStream, PositionCallbacksLandOnTheirFrameAcrossReads) {
    Journal journal;
    MidiStream stream(std::make_unique<RecordingRenderer>(journal), 128, 44100);
    Ticker ticker;
    stream.setSync(0, &Ticker::proc, &ticker);
    std::vector<float> block(2 * 2205);
    for (int read = 0; read < 4; ++read)
        ASSERT_EQ(stream.read(block.data(), 2205), 2205);
    EXPECT_EQ(stream.getPosition(), 4u * 2205 * 8);

    // Ticks at 0, 240, 480 ... 8640, each before the frame at its position is rendered.
    ASSERT_EQ(ticker.positions.size(), 37u);
    for (std::size_t i = 0; i < ticker.positions.size(); ++i)
        EXPECT_EQ(ticker.positions[i], i * 240 * 8);
    ASSERT_EQ(journal.events.size(), 37u);
    for (std::size_t i = 0; i < journal.events.size(); ++i) {
        EXPECT_EQ(journal.events[i].first, static_cast<std::int64_t>(i * 240));
        EXPECT_EQ(journal.events[i].second, static_cast<int>(i * 240));
    }
    // Every slice ends at a tick or a read boundary.
    std::int64_t frame = 0;
    for (const std::int64_t slice : journal.slices) {
        EXPECT_GT(slice, 0);
        EXPECT_LE(slice, 240);
        frame += slice;
        EXPECT_TRUE(frame % 240 == 0 || frame % 2205 == 0) << frame;
    }
    // The last read's samples carry the frames they were rendered at.
    EXPECT_EQ(block[0], 3.0f * 2205);
}

TEST(MidiStream, StopsCallingBackOnceNotRearmedAndRejectsForeignChannels) {
    Journal journal;
    MidiStream stream(std::make_unique<RecordingRenderer>(journal), 128, 44100);
    Ticker ticker;
    ticker.limit = 3;
    stream.setSync(0, &Ticker::proc, &ticker);
    std::vector<float> block(2 * 5000);
    ASSERT_EQ(stream.read(block.data(), 5000), 5000);
    EXPECT_EQ(ticker.positions, (std::vector<std::uint64_t>{0, 1920, 3840}));
    // Without a pending callback a read renders in one piece.
    journal.slices.clear();
    ASSERT_EQ(stream.read(block.data(), 5000), 5000);
    EXPECT_EQ(journal.slices, (std::vector<std::int64_t>{5000}));

    EXPECT_TRUE(stream.event(127, MidiEvent::Pan, 64));
    EXPECT_FALSE(stream.event(128, MidiEvent::Pan, 64));
    EXPECT_FALSE(stream.event(-1, MidiEvent::Pan, 64));
}

TEST(MidiStream, CallbackArmedAtItsOwnFrameWaitsOneFrame) {
    Journal journal;
    MidiStream stream(std::make_unique<RecordingRenderer>(journal), 16, 44100);
    Ticker ticker;
    ticker.every = 0;
    ticker.limit = 4;
    stream.setSync(0, &Ticker::proc, &ticker);
    std::vector<float> block(2 * 10);
    ASSERT_EQ(stream.read(block.data(), 10), 10);
    EXPECT_EQ(ticker.positions, (std::vector<std::uint64_t>{0, 8, 16, 24}));
}
