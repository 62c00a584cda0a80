#include "ui/SoundFilePreview.h"

#include "platform/window/Wnd.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiDialogMessage.h"

#include <cmath>

CSoundFilePreview::CSoundFilePreview(CWnd& dialog, CUiControlButtonText& button, UINT_PTR timerId,
                                     std::string caption)
    : m_dialog(dialog), m_button(button), m_timerId(timerId), m_caption(std::move(caption)) {}

void CSoundFilePreview::toggle(const std::string& path) {
    if (m_playing) {
        stop();
        return;
    }
    if (!m_player.open(path)) {
        uiMessageBox(m_caption, "Failed to play the file.", "", exclamation, UiMessageOk);
        return;
    }
    m_playing = true;
    m_dialog.SetTimer(m_timerId, static_cast<UINT>(std::ceil(m_player.getLength() * 1000)),
                      nullptr);
    m_player.play();
    m_button.setText("Stop");
}

void CSoundFilePreview::stop() {
    if (!m_playing)
        return;
    m_dialog.KillTimer(m_timerId);
    m_player.close();
    m_playing = false;
    m_button.setText("Play");
}

bool CSoundFilePreview::onTimer(UINT_PTR id) {
    if (id != m_timerId)
        return false;
    stop();
    return true;
}
