/*
 * Supplies the steps of a start that runs in two halves and passes itself to the functions that
 * order them. begin() hides the playhead and starts the first half; the timer set in holdInput()
 * later leads to finish() and the second half. Input disabled by holdInput() stays so until
 * releaseInput().
 */
#include "shell/ViewStartup.h"

#include "core/model/TrackTypes.h"
#include "platform/window/Wnd.h"
#include "shell/AudioVersionCheck.h"
#include "shell/SplashWindow.h"
#include "shell/ViewUpdateCheck.h"
#include "shell/document/SessionDocument.h"

#include <string>
#include <utility>
#include <vector>

CViewStartup::CViewStartup(Parts parts) : m_parts(std::move(parts)) {}

void CViewStartup::begin() {
    m_parts.document.session.showPlayhead = false;
    beginStartup(*this);
}

void CViewStartup::finish() {
    // A window timer repeats until killed, so it goes first: a step that runs a message loop could
    // otherwise let finish() start again.
    m_parts.view.KillTimer(kTimerStartup);
    finishStartup(*this);
}

bool CViewStartup::checkAudioSystem() {
    // The leading :: reaches the free function; without it the name would mean this method.
    return ::checkAudioSystem(m_parts.audioVersions ? m_parts.audioVersions()
                                                    : platform::audio::getAudioVersions(),
                              m_parts.document.session.audioOptions);
}

void CViewStartup::quit() {
    // Only posts the request with exit code 1, so the caller goes on running until the message
    // loop reads it.
    PostQuitMessage(1);
}

void CViewStartup::holdInput() {
    m_parts.view.EnableWindow(FALSE);
    m_parts.view.SetTimer(kTimerStartup, 1, nullptr);
}

void CViewStartup::loadPresets() {
    std::vector<std::string> names;
    // Names are added in order of kind, so names[3] belongs to kind 3.
    for (int kind = 0; kind < 7; ++kind)
        names.push_back(getTrackTypeName(kind));
    m_parts.document.session.presets.init(names);
}

void CViewStartup::takeFocus() {
    m_parts.view.SetFocus();
    m_parts.view.Invalidate();
}

void CViewStartup::showSplash() {
    m_parts.splash.show(&m_parts.view);
}

bool CViewStartup::updateTaken() {
    return m_parts.updates.run(true);
}

void CViewStartup::hideSplash() {
    m_parts.splash.hide();
}

void CViewStartup::openFirstSession() {
    COrvenDoc& session = m_parts.document.session;
    // Both flags are set before the new document is made, so whatever reads them during that call
    // sees the start as done.
    session.showPlayhead = true;
    session.startupDone = true;
    m_parts.document.OnNewDocument();
}

void CViewStartup::showWelcomeHelp() {
    m_parts.showWelcomeHelp();
}

void CViewStartup::releaseInput() {
    m_parts.view.EnableWindow(TRUE);
}
