#pragma once

#include "dialogs/properties/PropertyPanels.h"
#include "platform/audio/AudioVersion.h"
#include "platform/window/DocView.h"
#include "shell/BackgroundVideo.h"
#include "shell/FileCommands.h"
#include "shell/HelpCommands.h"
#include "shell/SelectionPanes.h"
#include "shell/SessionCommands.h"
#include "shell/SplashWindow.h"
#include "shell/Transport.h"
#include "shell/ViewKeys.h"
#include "shell/ViewPanes.h"
#include "shell/ViewStartup.h"
#include "shell/ViewTimers.h"
#include "shell/ViewUpdateCheck.h"
#include "shell/ZoomControl.h"
#include "shell/document/SessionDocument.h"
#include "ui/AppView.h"

#include <functional>
#include <memory>
#include <string>

class COrvenDoc;
class CAudioMixer;
class CUpdateCheck;
class CUsageLog;

// What the view reaches outside the window tree. Without a log nothing is logged, without
// an update check no update is looked for; without the last two the view reads the audio
// layer's versions and the mixer's processor load itself.
struct CViewServices {
    CUsageLog* usageLog = nullptr;
    CUpdateCheck* updateCheck = nullptr;
    std::function<platform::audio::AudioVersions()> audioVersions;
    std::function<double()> playbackLoad;
    // The panels of the properties pane; the program's own when not set.
    std::function<CPropertyPanels()> propertyPanels;
    // The background video's player and window; none: sessions keep their video unplayed.
    CBackgroundVideo* video = nullptr;
};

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

    CSessionDocument* GetDocument() const;
    COrvenDoc& session() const;
    CAudioMixer& mixer() const;
    CTransport& transport() { return *m_transport; }
    CSessionCommands& commands() { return *m_commands; }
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
    CZoomControl& zoom() { return *m_zoom; }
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
    // The background video (VideoViewMessages.cpp).
    LRESULT OnSeekVideo(WPARAM, LPARAM);
    // wParam: CVideoInfo* filled from the open video; 1 when one is open.
    LRESULT OnGetVideoInfo(WPARAM, LPARAM);
    LRESULT OnDropVideo(WPARAM, LPARAM);
    LRESULT OnVideoWindowSized(WPARAM, LPARAM);
    LRESULT OnVideoWindowPaint(WPARAM, LPARAM);
    LRESULT OnPlaceVideoWindow(WPARAM, LPARAM);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    // The panes cover the whole client; the view itself paints nothing.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void mapTransport(UINT message, void (CTransport::*command)());
    void mapViewMessages();
    void mapHelpMessages();
    void mapFileMessages();
    void mapVideoMessages();
    void mapKey(UINT command, KeyGuard guard, std::function<void()> action);
    void mapKeys();
    void moveSelectionVertically(bool down);
    void logEvent(const std::string& text);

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

    CViewServices m_services;
    CViewPanes m_panes;
    CSplashWindow m_splash;
    CHelpCommands m_help;
    CViewKeys m_keys;
    std::unique_ptr<CTransport> m_transport;
    std::unique_ptr<CZoomControl> m_zoom;
    std::unique_ptr<CSessionCommands> m_commands;
    std::unique_ptr<CSelectionPanes> m_selection;
    std::unique_ptr<CViewUpdateCheck> m_updates;
    std::unique_ptr<CViewStartup> m_startup;
    CFileCommands m_fileCommands{*this};
};
