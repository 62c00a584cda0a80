#include "bench/orven-render/MidiFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

using platform::midi::MidiEvent;

namespace {

constexpr int kDrums = 127;

CCapturedMidiEvent note(std::int64_t frame, int channel, int key, int velocity) {
    return {frame, channel, MidiEvent::Note, key + 256 * velocity};
}

struct CFileMessage {
    std::int64_t tick = 0;
    std::vector<std::uint8_t> bytes; // status and data, or 0xFF, type and data
};

// The messages of the file's one track, with their absolute ticks.
std::vector<CFileMessage> readTrack(const std::vector<std::uint8_t>& file) {
    std::vector<CFileMessage> messages;
    std::size_t at = 22; // header chunk, track id and length
    std::int64_t tick = 0;
    while (at < file.size()) {
        std::int64_t delta = 0;
        while (file.at(at) & 0x80)
            delta = (delta << 7) | (file.at(at++) & 0x7F);
        delta = (delta << 7) | file.at(at++);
        tick += delta;
        const std::uint8_t status = file.at(at);
        std::size_t size = 0;
        if (status == 0xFF)
            size = 3 + file.at(at + 2);
        else
            size = (status & 0xF0) == 0xC0 ? 2 : 3;
        messages.push_back({tick,
                            {file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(at + size)}});
        at += size;
    }
    return messages;
}

} // namespace

// The whole file of one note, byte for byte: one tick per frame (a quarter of 10 ms over
// 441 ticks at 44.1 kHz), the channel's program and pan before its note, the file's end at
// the segment's last frame.
TEST(MidiFile, OneNoteIsAWholeFileOfTicksInFrames) {
    const std::vector<CCapturedMidiEvent> events = {
        {0, 3, MidiEvent::Program, 40},
        {0, 3, MidiEvent::Pan, 20},
        note(441, 3, 60, 100),
        note(441 + 128, 3, 60, 0),
    };
    const CMidiFile file = makeStandardMidiFile(events, kDrums, 44100, 441 + 128 + 2'097'152);
    const std::vector<std::uint8_t> expected = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,
        0,    0,    0,    1,    0x01, 0xB9,           // format 0, one track, 441
        'M',  'T',  'r',  'k',  0,    0,    0,    31, //
        0x00, 0xFF, 0x51, 0x03, 0x00, 0x27, 0x10,     // 10 000 us a quarter
        0x83, 0x39, 0xC0, 40,                         // at 441 on the first channel
        0x00, 0xB0, 10,   20,                         //
        0x00, 0x90, 60,   100,                        //
        0x81, 0x00, 0x80, 60,   0,                    // 128 frames later
        0x81, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00,     // 2^21 frames later
    };
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(file.collisions, 0);
}

// Every note sounds for as long as the piece holds it, with its channel's instrument: two
// channels on one key take two file channels, each release ends its own note, a release
// of a key that does not sound is left out, and the drum channel is the file's tenth.
TEST(MidiFile, ChannelsFoldWithoutCuttingANoteShort) {
    const std::vector<CCapturedMidiEvent> events = {
        {0, 5, MidiEvent::Program, 11},
        {0, 90, MidiEvent::Program, 52},
        {0, kDrums, MidiEvent::Drums, 1},
        {0, kDrums, MidiEvent::Program, 8},
        note(10, 5, 64, 80),
        note(10, 90, 64, 70), // the same key on another channel
        note(20, 100, 64, 0), // a channel that never sounded releases the key
        note(30, 5, 64, 0),   // only channel 5's note ends
        note(40, kDrums, 36, 90),
        note(50, 90, 64, 0),
        note(60, 90, 67, 60), // channel 90 again, on the file channel it had
    };
    const CMidiFile file = makeStandardMidiFile(events, kDrums, 8000, 100);
    std::vector<CFileMessage> messages = readTrack(file.bytes);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front().bytes, (std::vector<std::uint8_t>{0xFF, 0x51, 0x03, 0, 0x27, 0x10}));
    EXPECT_EQ(messages.back().tick, 100);
    EXPECT_EQ(messages.back().bytes, (std::vector<std::uint8_t>{0xFF, 0x2F, 0}));
    messages = std::vector<CFileMessage>(messages.begin() + 1, messages.end() - 1);
    const std::vector<CFileMessage> expected = {
        {0, {0xC9, 8}}, // the kit, at once
        {10, {0xC0, 11}},     {10, {0xB0, 10, 64}}, {10, {0x90, 64, 80}}, {10, {0xC1, 52}},
        {10, {0xB1, 10, 64}}, {10, {0x91, 64, 70}}, {30, {0x80, 64, 0}},  {40, {0x99, 36, 90}},
        {50, {0x81, 64, 0}},  {60, {0x91, 67, 60}},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].tick, expected[i].tick);
        EXPECT_EQ(messages[i].bytes, expected[i].bytes);
    }
    EXPECT_EQ(file.collisions, 0);
}

// Sixteen channels holding one key: fifteen file channels take them, the sixteenth note
// ends the one on its channel's file channel and is counted.
TEST(MidiFile, ASixteenthHeldKeyIsCounted) {
    std::vector<CCapturedMidiEvent> events;
    for (int channel = 0; channel < 16; ++channel)
        events.push_back(note(channel, channel, 70, 50));
    const CMidiFile file = makeStandardMidiFile(events, kDrums, 8000, 100);
    EXPECT_EQ(file.collisions, 1);
    int releases = 0;
    for (const CFileMessage& message : readTrack(file.bytes))
        releases += (message.bytes[0] & 0xF0) == 0x80 ? 1 : 0;
    EXPECT_EQ(releases, 1);
}
