/*
 * Turns a list of captured events into the bytes of a one-track MIDI file. Drum events go straight
 * to the track writer, while the other channels pass through a folder that remembers program and
 * pan and writes them only when a note needs them. Both share one writer, whose clock turns
 * absolute frames into delta times, so the events have to come in order of frame. The chunk
 * headers are put in front at the end, when the track's size is known.
 */
#include "MidiFile.h"

#include <algorithm>
#include <array>
#include <map>

using platform::midi::MidiEvent;

namespace {

constexpr int kFileChannels = 16;
constexpr int kFileDrumChannel = 9;
constexpr int kNoValue = -1;

// Highest byte first: 441 in two bytes gives 01 B9. Bits above the given number of bytes are
// dropped.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits to a byte, highest group first, with the top bit set on all but the last: 44100
// splits into 2, 88 and 68 and gives 82 D8 44. Five groups are enough for 32 bits, and the do loop
// makes zero one byte, 00.
void putVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::array<std::uint8_t, 5> groups{};
    int count = 0;
    do {
        groups[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[static_cast<std::size_t>(--count)] | 0x80));
    out.push_back(groups[0]);
}

// The track's events with their delta times.
class CTrackWriter {
public:
    // A frame earlier than the last one is written with delta 0, and the clock does not go back;
    // otherwise the events after it would come too late.
    void message(std::int64_t frame, std::initializer_list<std::uint8_t> bytes) {
        putVariableLength(data, static_cast<std::uint32_t>(std::max<std::int64_t>(frame - at_, 0)));
        at_ = std::max(at_, frame);
        data.insert(data.end(), bytes);
    }

    std::vector<std::uint8_t> data;

private:
    std::int64_t at_ = 0;
};

// What the file has set on one channel so far. kNoValue differs from every value of 0 to 127, so a
// channel's first note is always preceded by both program and pan.
struct CFileChannel {
    int program = kNoValue;
    int pan = kNoValue;
    std::array<bool, 128> held{};
};

// Spreads the piece's melodic channels over the file's fifteen.
class CChannelFolder {
public:
    explicit CChannelFolder(CTrackWriter& track) : track_(track) {}

    void program(int channel, int value) { programs_[channel] = value; }
    void pan(int channel, int value) { pans_[channel] = value; }

    void note(std::int64_t frame, int channel, int key, int velocity) {
        const auto sounding = sounding_.find({channel, key});
        if (sounding != sounding_.end()) {
            release(frame, sounding->second, key);
            sounding_.erase(sounding);
        }
        if (velocity == 0)
            return;
        const int target = pick(channel, key);
        CFileChannel& file = files_[static_cast<std::size_t>(target)];
        // True only when pick found no free channel. The former owner's entry must go too, or its
        // later release would end the new note, which now holds the same key on this file channel.
        if (file.held[static_cast<std::size_t>(key)]) {
            ++collisions;
            release(frame, target, key);
            std::erase_if(sounding_, [&](const auto& entry) {
                return entry.first.second == key && entry.second == target;
            });
        }
        const auto status = static_cast<std::uint8_t>(target);
        // Without a Program or Pan event a channel plays program 0 at the centre, 64. A change on
        // a channel reaches the file with that channel's next note.
        const int program = valueOf(programs_, channel, 0);
        if (file.program != program) {
            track_.message(frame, {static_cast<std::uint8_t>(0xC0 | status),
                                   static_cast<std::uint8_t>(program)});
            file.program = program;
        }
        const int pan = valueOf(pans_, channel, 64);
        if (file.pan != pan) {
            track_.message(frame, {static_cast<std::uint8_t>(0xB0 | status), 10,
                                   static_cast<std::uint8_t>(pan)});
            file.pan = pan;
        }
        track_.message(frame,
                       {static_cast<std::uint8_t>(0x90 | status), static_cast<std::uint8_t>(key),
                        static_cast<std::uint8_t>(velocity)});
        file.held[static_cast<std::size_t>(key)] = true;
        sounding_[{channel, key}] = target;
        last_[channel] = target;
    }

    int collisions = 0;

private:
    static int valueOf(const std::map<int, int>& values, int channel, int otherwise) {
        const auto found = values.find(channel);
        return found == values.end() ? otherwise : found->second;
    }

    void release(std::int64_t frame, int target, int key) {
        track_.message(
            frame, {static_cast<std::uint8_t>(0x80 | target), static_cast<std::uint8_t>(key), 0});
        files_[static_cast<std::size_t>(target)].held[static_cast<std::size_t>(key)] = false;
    }

    // The channel's last file channel while it does not hold the key, else the first that
    // does not; the least changes of program and pan, and no note cut short.
    int pick(int channel, int key) const {
        const auto holds = [&](int target) {
            return files_[static_cast<std::size_t>(target)].held[static_cast<std::size_t>(key)];
        };
        const auto last = last_.find(channel);
        if (last != last_.end() && !holds(last->second))
            return last->second;
        for (int target = 0; target < kFileChannels; ++target) {
            if (target != kFileDrumChannel && !holds(target))
                return target;
        }
        // All fifteen hold the key; note() then releases it on the channel returned here.
        return last != last_.end() ? last->second : 0;
    }

    CTrackWriter& track_;
    std::array<CFileChannel, kFileChannels> files_{};
    std::map<int, int> programs_;
    std::map<int, int> pans_;
    std::map<int, int> last_;
    std::map<std::pair<int, int>, int> sounding_; // (channel, key) -> file channel
};

} // namespace

CMidiFile makeStandardMidiFile(const std::vector<CCapturedMidiEvent>& events, int drumChannel,
                               unsigned sampleRate, std::int64_t endFrame) {
    CTrackWriter track;
    // A quarter of 10 ms over sampleRate / 100 ticks: one tick per frame.
    track.message(0, {0xFF, 0x51, 0x03, 0x00, 0x27, 0x10});
    CChannelFolder folder(track);
    for (const CCapturedMidiEvent& event : events) {
        const bool drums = event.channel == drumChannel;
        switch (event.type) {
        case MidiEvent::Note: {
            const int key = event.param & 0x7F;
            // The key is in the low seven bits and the velocity in the second byte: 0x643C is key
            // 60 at velocity 100. The cap at 127 keeps the top bit clear, as a MIDI data byte
            // requires.
            const int velocity = std::min((event.param >> 8) & 0xFF, 127);
            if (drums) {
                // Needs no record of sounding keys: velocity 0 goes out as it is, and MIDI reads
                // such a note-on as a release.
                track.message(event.frame, {static_cast<std::uint8_t>(0x90 | kFileDrumChannel),
                                            static_cast<std::uint8_t>(key),
                                            static_cast<std::uint8_t>(velocity)});
            } else {
                folder.note(event.frame, event.channel, key, velocity);
            }
            break;
        }
        case MidiEvent::Program:
            if (drums) {
                track.message(event.frame, {static_cast<std::uint8_t>(0xC0 | kFileDrumChannel),
                                            static_cast<std::uint8_t>(event.param & 0x7F)});
            } else {
                folder.program(event.channel, event.param & 0x7F);
            }
            break;
        case MidiEvent::Pan:
            if (drums) {
                track.message(event.frame, {static_cast<std::uint8_t>(0xB0 | kFileDrumChannel), 10,
                                            static_cast<std::uint8_t>(event.param & 0x7F)});
            } else {
                folder.pan(event.channel, event.param & 0x7F);
            }
            break;
        case MidiEvent::Drums: // the file's channel 10 is the drum channel
            break;
        }
    }
    track.message(endFrame, {0xFF, 0x2F, 0x00});

    CMidiFile file;
    file.collisions = folder.collisions;
    const std::uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    file.bytes.assign(std::begin(header), std::end(header));
    // Ticks per quarter, the header's last field: 44100 gives 441 ticks in 10 ms, thus 44100 a
    // second. A remainder of the division by 100 would make the file drift.
    putBigEndian(file.bytes, sampleRate / 100, 2);
    const std::uint8_t chunk[] = {'M', 'T', 'r', 'k'};
    file.bytes.insert(file.bytes.end(), std::begin(chunk), std::end(chunk));
    putBigEndian(file.bytes, static_cast<std::uint32_t>(track.data.size()), 4);
    file.bytes.insert(file.bytes.end(), track.data.begin(), track.data.end());
    return file;
}
