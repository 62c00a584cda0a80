#pragma once

#include "core/engine/SoundFilePlayer.h"
#include "platform/window/WinTypes.h"

#include <string>

class CWnd;
class CUiControlButtonText;

// The "Play file" button of a dialog that hands over a new sound file: a click plays the
// file once and the button reads "Stop" until the file's end (a timer of the dialog) or the
// next click.
class CSoundFilePreview {
public:
    // caption: the dialog's, for the failure box.
    CSoundFilePreview(CWnd& dialog, CUiControlButtonText& button, UINT_PTR timerId,
                      std::string caption);

    bool isPlaying() const { return m_playing; }
    void toggle(const std::string& path);
    void stop();
    // The dialog's OnTimer: true when the timer was the preview's own.
    bool onTimer(UINT_PTR id);

private:
    CWnd& m_dialog;
    CUiControlButtonText& m_button;
    UINT_PTR m_timerId;
    std::string m_caption;
    CSoundFilePlayer m_player;
    bool m_playing = false;
};
