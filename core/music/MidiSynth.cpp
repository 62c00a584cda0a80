#include "core/music/MidiSynth.h"

#include "core/base/Folders.h"
#include "core/music/GeneralMidiMap.h"
#include "platform/midi/SoundFont.h"

#include <algorithm>

using platform::midi::MidiEvent;

namespace {
constexpr const char* kStartFailed = "The music could not be started.";

int velocityOf(double level) {
    // The composer's level formula can pass 1.
    return std::clamp(static_cast<int>(level * 127), 0, 127);
}
} // namespace

CMidiSynth::CMidiSynth() : CMidiSynth(platform::midi::createSynthRenderer) {}

CMidiSynth::CMidiSynth(RendererFactory factory) : m_factory(std::move(factory)) {}

CMidiSynth::~CMidiSynth() {
    close();
}

std::string CMidiSynth::getSoundfontPath() {
    return getSoundfontsFolder() + "/ORVEN Studio.sf2";
}

bool CMidiSynth::open(int sampleRate) {
    close();
    std::string error;
    auto renderer = m_factory(kChannels, sampleRate, error);
    if (!renderer) {
        m_lastError = std::string(kStartFailed) + "\n" + error;
        return false;
    }
    auto stream =
        std::make_unique<platform::midi::MidiStream>(std::move(renderer), kChannels, sampleRate);
    const std::string path = getSoundfontPath();
    auto font = platform::midi::SoundFont::load(path, error);
    if (!font || !stream->setFont(*font)) {
        m_lastError = std::string(kStartFailed) + "\n" +
                      (font ? "The soundfont \"" + path + "\" could not be used." : error);
        return false;
    }
    m_font = std::move(font);
    m_stream = std::move(stream);
    m_stream->event(kDrumChannel, MidiEvent::Drums, 1);
    m_lastError.clear();
    return true;
}

bool CMidiSynth::close() {
    m_stream.reset();
    m_font.reset();
    return true;
}

bool CMidiSynth::playNote(int channel, int key, double level) {
    if (!m_stream || key < 0 || key > 127)
        return false;
    return m_stream->event(channel, MidiEvent::Note, key + 256 * velocityOf(level));
}

bool CMidiSynth::playDrum(int key, double level) {
    return playNote(kDrumChannel, key, level);
}

bool CMidiSynth::setProgram(int channel, int program) {
    if (!m_stream)
        return false;
    return m_stream->event(channel, MidiEvent::Program, getGeneralMidiProgram(program));
}

bool CMidiSynth::setDrumKit(int kit) {
    if (!m_stream)
        return false;
    m_stream->event(kDrumChannel, MidiEvent::Drums, 1);
    return m_stream->event(kDrumChannel, MidiEvent::Program, getGeneralMidiDrumKit(kit));
}

bool CMidiSynth::setPan(int channel, double pan) {
    if (!m_stream)
        return false;
    return m_stream->event(channel, MidiEvent::Pan, static_cast<int>(pan * 127));
}

bool CMidiSynth::read(float* buffer, std::int64_t frames) {
    if (!m_stream)
        return false;
    return m_stream->read(buffer, frames) == frames;
}

bool CMidiSynth::setSync(SyncProc proc, void* user, std::uint64_t bytePosition) {
    if (!m_stream)
        return false;
    m_stream->setSync(bytePosition, proc, user);
    return true;
}
