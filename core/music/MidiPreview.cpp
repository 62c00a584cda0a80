#include "core/music/MidiPreview.h"

#include "core/music/GeneralMidiMap.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/midi/SoundFont.h"

#include <algorithm>

namespace audio = platform::audio;
using platform::midi::MidiEvent;

namespace {
constexpr int kChannel = 0;
} // namespace

CMidiPreview::CMidiPreview() : CMidiPreview(platform::midi::createSynthRenderer) {}

CMidiPreview::CMidiPreview(CMidiSynth::RendererFactory factory) : m_factory(std::move(factory)) {}

CMidiPreview::~CMidiPreview() {
    close();
}

CMidiPreview::OpenResult CMidiPreview::open() {
    close();
    audio::OutputInfo output;
    if (!audio::getOutputInfo(output))
        return OpenResult::StreamFailed;
    const int rate = static_cast<int>(output.rate);
    std::string error;
    auto renderer = m_factory(1, rate, error);
    if (!renderer)
        return OpenResult::StreamFailed;
    auto stream = std::make_unique<platform::midi::MidiStream>(std::move(renderer), 1, rate);
    // A picked instrument is heard within about 70 ms of the click, not behind the 240 ms
    // that a session's playback keeps queued.
    auto playback = audio::PlaybackStream::create(
        {output.rate, 2, audio::SampleFormat::Float32},
        [this](void* buffer, std::size_t bytes) { return fill(buffer, bytes); },
        audio::PlaybackStream::Buffering::Short);
    if (!playback)
        return OpenResult::StreamFailed;
    auto font = platform::midi::SoundFont::load(CMidiSynth::getSoundfontPath(), error);
    if (!font)
        return OpenResult::FontLoadFailed;
    if (!stream->setFont(*font))
        return OpenResult::FontSetFailed;
    // The renderer makes a stream's last channel the drum channel: ours is the only one.
    stream->event(kChannel, MidiEvent::Drums, 0);
    m_queue.drain([](const CMidiEventQueue::Event&) {}); // nothing of a former stream
    m_font = std::move(font);
    m_stream = std::move(stream);
    m_playback = std::move(playback);
    if (!m_playback->play()) {
        close();
        return OpenResult::StreamFailed;
    }
    return OpenResult::Opened;
}

void CMidiPreview::close() {
    m_playback.reset();
    m_stream.reset();
    m_font.reset();
}

bool CMidiPreview::sound(int catalogueIndex, double volume) {
    if (!isOpen())
        return false;
    const int velocity = std::clamp(static_cast<int>(volume * 127), 0, 127);
    return m_queue.push({kChannel, MidiEvent::Program, getGeneralMidiProgram(catalogueIndex)}) &&
           m_queue.push({kChannel, MidiEvent::Note, kKey + 256 * velocity});
}

bool CMidiPreview::release() {
    return isOpen() && m_queue.push({kChannel, MidiEvent::Note, kKey});
}

std::uint64_t CMidiPreview::position() const {
    return m_playback ? m_playback->position() : 0;
}

std::size_t CMidiPreview::fill(void* buffer, std::size_t bytes) {
    m_queue.drain([this](const CMidiEventQueue::Event& event) {
        m_stream->event(event.channel, event.type, event.param);
    });
    const auto frames = static_cast<std::int64_t>(bytes / platform::midi::kMidiBytesPerFrame);
    const std::int64_t written = m_stream->read(static_cast<float*>(buffer), frames);
    return static_cast<std::size_t>(written) * platform::midi::kMidiBytesPerFrame;
}
