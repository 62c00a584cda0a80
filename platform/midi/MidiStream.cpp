#include "platform/midi/MidiStream.h"

#include <algorithm>

namespace platform::midi {

MidiStream::MidiStream(std::unique_ptr<MidiRenderer> renderer, int channels, int sampleRate)
    : m_renderer(std::move(renderer)), m_channels(channels), m_sampleRate(sampleRate) {}

bool MidiStream::setFont(const SoundFont& font) {
    return m_renderer->setFont(font);
}

bool MidiStream::event(int channel, MidiEvent type, int param) {
    if (channel < 0 || channel >= m_channels)
        return false;
    return m_renderer->event(channel, type, param);
}

void MidiStream::setSync(std::uint64_t bytePosition, SyncProc proc, void* user) {
    m_syncProc = proc;
    m_syncUser = user;
    m_syncFrame = (bytePosition + kMidiBytesPerFrame - 1) / kMidiBytesPerFrame;
}

std::int64_t MidiStream::read(float* buffer, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames) {
        // A callback that arms itself again at the same frame fires once per frame only.
        if (m_syncProc && m_syncFrame <= m_frames) {
            const SyncProc proc = m_syncProc;
            m_syncProc = nullptr;
            proc(*this, m_syncUser);
            if (m_syncProc && m_syncFrame <= m_frames)
                m_syncFrame = m_frames + 1;
        }
        std::int64_t slice = frames - done;
        if (m_syncProc)
            slice =
                std::min<std::int64_t>(slice, static_cast<std::int64_t>(m_syncFrame - m_frames));
        m_renderer->render(buffer + 2 * done, slice);
        m_frames += static_cast<std::uint64_t>(slice);
        done += slice;
    }
    return done;
}

} // namespace platform::midi
