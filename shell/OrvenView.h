/*
 * Declares the main view, which owns the panes, the splash, the help, the key guards and the
 * command objects, and lets other command code reach them through one view reference. The private
 * bases are the callbacks through which the transport, the zoom and the session commands act on
 * the window; only the class's own code can convert the view to them.
 */
#pragma once

#include "platform/window/DocView.h"
#include "shell/FileCommands.h"
#include "shell/HelpCommands.h"
#include "shell/SessionCommands.h"
#include "shell/SplashWindow.h"
#include "shell/Transport.h"
#include "shell/ViewKeys.h"
#include "shell/ViewPanes.h"
#include "shell/ViewParts.h"
#include "shell/ViewServices.h"
#include "shell/ViewTimers.h"
#include "shell/ZoomControl.h"
#include "shell/document/SessionDocument.h"
#include "ui/AppView.h"

#include <functional>
#include <memory>
#include <string>

class COrvenDoc;
class CAudioMixer;

// The main view: routes the program's window messages and keys to the panes, the
// selection, the transport, the zoom, the start-up and the session commands, and is the
// window side of them.
class COrvenView : public CView,
                   public CAppView,
                   public CPlayingView,
                   private CTransportDisplay,
                   private CZoomDisplay,
                   private CSessionCommandsUi {
public:
    explicit COrvenView(CViewServices services = {});
    ~COrvenView() override;

    // Null until a document is attached; session() and mixer() dereference it without a test.
    CSessionDocument* GetDocument() const;
    COrvenDoc& session() const;
    CAudioMixer& mixer() const;
    // Like commands() and zoom(), this dereferences m_parts, so it may be called only once
    // OnCreate has succeeded.
    CTransport& transport() { return m_parts->transport; }
    CSessionCommands& commands() { return m_parts->commands; }
    const CViewServices& services() const { return m_services; }
    // Before the session's structure changes; nothing to stop before the window exists.
    void stopForStructuralEdit() override;

    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every pane but the toolbar.
    void repaint() override;

    void OnInitialUpdate() override;
    void resetPanes();

    CDlgHelp& helpWindow() { return m_help.window(); }
    const CSplashWindow& splash() const { return m_splash; }
    CZoomControl& zoom() { return m_parts->zoom; }
    const CPaneLayout& paneLayout() const { return m_panes.layout; }
    CPaneToolbar& toolbar() { return m_panes.toolbar; }
    CPaneControlbar& controlbar() { return m_panes.controlbar; }
    CPaneTimeline& timeline() { return m_panes.timeline; }
    CPaneHScroll& hscroll() { return m_panes.hscroll; }
    CPaneTracks& tracksPane() { return m_panes.tracks; }
    CPaneGraph& graphPane() { return m_panes.graph; }
    CPaneProperties& propertiesPane() { return m_panes.properties; }
    CPaneSplitterProperties& propertiesSplitter() { return m_panes.splitterProperties; }
    CPaneSplitterGraph& graphSplitter() { return m_panes.splitterGraph; }

    void layoutPanes() { m_panes.place(); }
    // The selection or the session changed.
    LRESULT OnSessionChanged(WPARAM, LPARAM);

protected:
    // These handlers are reached through mapHandler in the constructor, so a new one does nothing
    // until it is mapped there.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The panes cover the whole client; the view itself paints nothing.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    void mapTransport(UINT message, void (CTransport::*command)());
    // A message whose parameters say nothing.
    void mapAction(UINT message, std::function<void()> action);
    void mapViewMessages();
    void mapHelpMessages();
    void mapFileMessages();
    void mapVideoMessages();
    // Registers a keyboard command under a guard; a window message that leads to the same action
    // is mapped separately and is not covered by it.
    void mapKey(UINT command, KeyGuard guard, std::function<void()> action);
    void mapKeys();

    void startRefreshTimer() override;
    void stopRefreshTimer() override;
    void repaintTimePanes() override;
    void playStateChanged() override;
    void showWarning(const std::string& title, const std::string& text,
                     const std::string& details) override;
    MixerErrorPoster mixerErrorPoster() override;

    void stopFirst() override;
    void timesChanged() override;
    void scrollZoomChanged() override;
    void scrollReset() override;
    void scrollBy(double tenths) override;
    void scrollRows(double rows) override;
    void repaintRuler() override;
    void showZoomWarning(const std::string& title, const std::string& text) override;

    SaveChangesAnswer askSaveChanges() override;
    bool chooseSaveFile(const platform::window::FileChoice& choice, std::string& path) override;
    void titleChanged(const std::string& title) override;

    // The order of these members matters: m_panes is initialized from m_services, and m_parts is
    // constructed with the services, panes, splash and help, so it comes after them and is
    // destroyed before them.
    CViewServices m_services;
    CViewPanes m_panes;
    CSplashWindow m_splash;
    CHelpCommands m_help;
    // Its callbacks capture this and read session() when they run, so it can be built before a
    // document is attached.
    CViewKeys m_keys;
    // Made with the window.
    std::unique_ptr<CViewParts> m_parts;
    // Receives the view while the view is still being constructed, when m_parts is null, so it can
    // use the parts only later, when a command runs.
    CFileCommands m_fileCommands{*this};
};
