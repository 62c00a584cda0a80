#include "core/music/MusicPlayer.h"

bool CMusicPlayer::prepare(int sampleRate) {
    stop();
    if (!m_synth.open(sampleRate))
        return false;
    m_preparedRate = sampleRate;
    return true;
}

void CMusicPlayer::load(const CMusic& piece) {
    // The notes of a piece that played end before it is replaced.
    if (m_started)
        m_performance.stop();
    m_started = false;
    m_performance.load(piece);
}

bool CMusicPlayer::start(const CMusic& piece, const CMusicInstrumentCatalogue* catalogue,
                         std::int64_t frameLimit, int sampleRate) {
    load(piece);
    return start(catalogue, frameLimit, sampleRate);
}

bool CMusicPlayer::start(const CMusicInstrumentCatalogue* catalogue, std::int64_t frameLimit,
                         int sampleRate) {
    // A prepared synthesizer has played nothing yet: as fresh as a new one.
    const bool prepared = m_preparedRate == sampleRate;
    if (!prepared) {
        stop();
        if (!m_synth.open(sampleRate))
            return false;
    }
    m_preparedRate = 0;
    m_frameLimit = frameLimit;
    m_sampleRate = sampleRate;
    m_framesStepped = 0;
    m_performance.start(&m_synth, sampleRate, catalogue);
    m_synth.setSync(&CMusicPlayer::syncProc, this, 0);
    m_started = true;
    return true;
}

void CMusicPlayer::syncProc(platform::midi::MidiStream& stream, void* user) {
    auto& player = *static_cast<CMusicPlayer*>(user);
    if (player.m_framesStepped >= player.m_frameLimit)
        return; // the piece stops evolving; sounding notes ring on
    player.m_performance.step();
    const std::uint64_t position = stream.getPosition();
    player.m_framesStepped += kMusicTickFrames;
    stream.setSync(position + kMusicTickFrames * platform::midi::kMidiBytesPerFrame,
                   &CMusicPlayer::syncProc, user);
}

bool CMusicPlayer::render(float* buffer, std::int64_t frames) {
    return m_synth.read(buffer, frames);
}

bool CMusicPlayer::stop() {
    if (m_started)
        m_performance.stop();
    m_started = false;
    m_preparedRate = 0;
    return m_synth.close();
}
