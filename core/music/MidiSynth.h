#pragma once

#include "platform/midi/MidiStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The soundfont synthesizer a piece plays on: 128 channels, the last one for drums.
class CMidiSynth {
public:
    static constexpr int kChannels = 128;
    static constexpr int kDrumChannel = 127;

    using RendererFactory = std::function<std::unique_ptr<platform::midi::MidiRenderer>(
        int channels, int sampleRate, std::string& error)>;
    using SyncProc = platform::midi::MidiStream::SyncProc;

    CMidiSynth();
    // Tests hand in a renderer of their own; the soundfont is still loaded and checked.
    explicit CMidiSynth(RendererFactory factory);
    ~CMidiSynth();
    CMidiSynth(const CMidiSynth&) = delete;
    CMidiSynth& operator=(const CMidiSynth&) = delete;

    // Opens a decoding stream at sampleRate with the program's soundfont.
    bool open(int sampleRate);
    bool close();

    bool playNote(int channel, int key, double level);
    bool playDrum(int key, double level);
    // program is a catalogue row, sent as its General MIDI program.
    bool setProgram(int channel, int program);
    // kit 0 .. 6, sent as the matching kit of bank 128.
    bool setDrumKit(int kit);
    bool setPan(int channel, double pan);
    bool read(float* buffer, std::int64_t frames);
    // A one-time callback that fires inside read when decoding reaches bytePosition.
    bool setSync(SyncProc proc, void* user, std::uint64_t bytePosition = 0);

    const std::string& getLastError() const { return m_lastError; }
    // The file open loads: the Soundfonts folder + "/ORVEN Studio.sf2".
    static std::string getSoundfontPath();

private:
    RendererFactory m_factory;
    std::unique_ptr<platform::midi::MidiStream> m_stream;
    std::shared_ptr<const platform::midi::SoundFont> m_font;
    std::string m_lastError;
};
