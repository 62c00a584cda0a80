/*
 * Builds the view's helper objects around one shared document and links them with callbacks.
 * join() gives the document its callbacks and then creates the windows, and leave() stops
 * playback, withdraws the callbacks and destroys the help and video windows. In between, timers,
 * saving, selection moves and the wheel are routed to the part that handles them.
 */
#include "shell/ViewParts.h"

#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"
#include "shell/HelpCommands.h"
#include "shell/RunAside.h"
#include "shell/SplashWindow.h"
#include "shell/UsageLine.h"
#include "shell/ViewPanes.h"
#include "shell/ViewTimers.h"
#include "shell/document/SessionDocument.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"

#include <string>

namespace {

CTransportClock transportClock(const CViewServices& services) {
    // Only the load reading is taken from the services; the rest of the clock keeps its defaults.
    CTransportClock clock;
    clock.playbackLoad = services.playbackLoad;
    return clock;
}

// The splash, the transport and the view are captured by reference and must outlive the host. The
// log pointer is copied and may be null.
CUpdateCheckHost updateHost(CWnd& view, CSplashWindow& splash, CTransport& transport,
                            CUsageLog* usageLog) {
    CUpdateCheckHost host;
    host.hideSplash = [&splash] { splash.hide(); };
    host.stopPlayback = [&transport] { transport.stop(); };
    host.logEvent = [usageLog](const std::string& text) { writeUsageLine(usageLog, text); };
    host.runAside = [&view](const std::function<void()>& work) { runAside(view, work); };
    return host;
}

} // namespace

// Members are built in the order the header declares them, whatever the order written here.
// selection receives transport and zoom, and startup receives updates, so those must stay declared
// ahead of their users.
CViewParts::CViewParts(CViewSides sides, const CViewServices& services, CViewPanes& panes,
                       CSplashWindow& splash, CHelpCommands& help)
    : transport(sides.document.session, sides.document.mixer, sides.transportDisplay,
                transportClock(services), services.video),
      zoom(sides.document.session, sides.zoomDisplay),
      commands(sides.document.session, sides.commandsUi),
      selection(sides.document.session, panes, transport, zoom),
      updates(services.updateCheck, updateHost(sides.window, splash, transport, services.usageLog)),
      startup(CViewStartup::Parts{sides.window, sides.document, splash, updates,
                                  services.audioVersions, [&help] { help.showWelcome(); }}),
      videoWindow(services.video, sides.document.session, [&panes] { panes.repaint(); }),
      m_sides(sides), m_panes(panes), m_help(help) {}

void CViewParts::join() {
    COrvenDoc& session = m_sides.document.session;
    CDocumentUi ui;
    ui.showMessage = [](const std::string& caption, const std::string& text,
                        const std::string& details) {
        uiMessageBox(caption, text, details, exclamation, UiMessageOk);
    };
    // The callback holds this object, so it must be withdrawn in leave() before the object goes.
    ui.resetViews = [this] { resetPanes(); };
    session.setUserInterface(std::move(ui));
    // Set ahead of the panes, so they find the scaled row height when they are created.
    session.rowHeight = scaledPixels(65);
    m_panes.create(m_sides.window, &m_sides.document);
    videoWindow.create(m_sides.window);
    m_help.create(m_sides.window);
}

void CViewParts::leave() {
    // Playback ends first, while the windows and the document's callbacks are still there.
    transport.stopAll();
    m_sides.document.session.setUserInterface({});
    // These two go in the reverse of the order join() made them. The panes are child windows and
    // go with the view's own window.
    m_help.destroy();
    videoWindow.destroy();
}

bool CViewParts::timerFired(UINT_PTR id) {
    switch (viewTimerOf(id)) {
    case ViewTimer::Playback:
        transport.refresh();
        return true;
    case ViewTimer::Startup:
        // finish() kills its timer itself, so this case is not reached again for the same start.
        startup.finish();
        return true;
    case ViewTimer::DisplayChange:
        videoWindow.displaySettled();
        return true;
    case ViewTimer::Other:
        break;
    }
    return false;
}

void CViewParts::save() {
    transport.stopForStructuralEdit();
    commands.save();
}

void CViewParts::saveAs() {
    transport.stopForStructuralEdit();
    commands.saveAs();
}

void CViewParts::resetPanes() {
    m_panes.resetForSession();
    // Comes last, so the zoom is set on a scroll bar that has already been reset and is not undone
    // by that reset.
    zoom.zoomFull();
}

void CViewParts::moveSelectionVertically(bool down) {
    // A false result is taken to mean that no segment is selected.
    if (!selection.moveVertically(down))
        m_sides.transportDisplay.showWarning("Segments", "Please select a segment.", {});
}

void CViewParts::wheel(UINT keyFlags, int delta) {
    zoom.wheel(delta, (keyFlags & MK_SHIFT) != 0, (keyFlags & MK_CONTROL) != 0);
}
