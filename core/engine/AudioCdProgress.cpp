#include "core/engine/AudioCdProgress.h"

#include <utility>

CPostedAudioCdProgress::CPostedAudioCdProgress(IAudioCdProgress& uiTarget, PostFunction post)
    : m_target(uiTarget), m_post(std::move(post)) {}

void CPostedAudioCdProgress::setStatusText(const std::string& text) {
    m_post([&target = m_target, text] { target.setStatusText(text); });
}

void CPostedAudioCdProgress::setProgress(double fraction) {
    m_post([&target = m_target, fraction] { target.setProgress(fraction); });
}
