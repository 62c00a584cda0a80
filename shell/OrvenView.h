#pragma once

#include "dialogs/DlgHelp.h"
#include "dialogs/properties/PropertyPanels.h"
#include "platform/audio/AudioVersion.h"
#include "platform/window/DocView.h"
#include "shell/BackgroundVideo.h"
#include "shell/FileCommands.h"
#include "shell/PaneLayout.h"
#include "shell/SessionCommands.h"
#include "shell/SplashWindow.h"
#include "shell/Transport.h"
#include "shell/ZoomControl.h"
#include "shell/document/SessionDocument.h"
#include "shell/panes/PaneControlbar.h"
#include "shell/panes/PaneGraph.h"
#include "shell/panes/PaneHScroll.h"
#include "shell/panes/PaneProperties.h"
#include "shell/panes/PaneSplitter.h"
#include "shell/panes/PaneTimeline.h"
#include "shell/panes/PaneToolbar.h"
#include "shell/panes/PaneTracks.h"
#include "ui/AppView.h"

#include <functional>
#include <memory>
#include <string>

class COrvenDoc;
class CAudioMixer;
class CUpdateCheck;
class CUsageLog;

inline constexpr UINT_PTR kTimerPlayback = 3;
inline constexpr UINT_PTR kTimerStartup = 7;
inline constexpr UINT_PTR kTimerDisplayChange = 9;
inline constexpr UINT kPlaybackTimerMs = 100;
inline constexpr UINT kDisplayChangeTimerMs = 1000;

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

inline constexpr UINT kPaneToolbar = 20000;
inline constexpr UINT kPaneControlbar = 20001;
inline constexpr UINT kPaneTimeline = 20002;
inline constexpr UINT kPaneHScroll = 20003;
inline constexpr UINT kPaneSplitterProperties = 20004;
inline constexpr UINT kPaneProperties = 20005;
inline constexpr UINT kPaneTracks = 20006;
inline constexpr UINT kPaneGraph = 20007;
inline constexpr UINT kPaneSplitterGraph = 20008;

// The main view: owns and places every pane, routes the program's window messages and
// keys to the transport, the zoom and the session commands, runs the start-up, and owns
// the window side of all three.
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
    bool checkAudioSystem();
    void runStartup();
    // The update check at start-up or from the menu; true when the program closes for an
    // update that was taken.
    bool checkForUpdates(bool atStartup);
    void resetPanes();

    // The help window and the requests for it (HelpCommands.cpp).
    CDlgHelp& helpWindow() { return m_help; }
    LRESULT OnHelpIndex(WPARAM, LPARAM);
    LRESULT OnShowShortcuts(WPARAM, LPARAM);
    LRESULT OnShowHelp(WPARAM, LPARAM);
    // The index page on the first run only ("MsgHelp").
    void showWelcomeHelp();

    const CSplashWindow& splash() const { return m_splash; }
    CZoomControl& zoom() { return *m_zoom; }
    const CPaneLayout& paneLayout() const { return m_layout; }
    CPaneToolbar& toolbar() { return m_toolbar; }
    CPaneControlbar& controlbar() { return m_controlbar; }
    CPaneTimeline& timeline() { return m_timeline; }
    CPaneHScroll& hscroll() { return m_hscroll; }
    CPaneTracks& tracksPane() { return m_tracks; }
    CPaneGraph& graphPane() { return m_graph; }
    CPaneProperties& propertiesPane() { return m_properties; }
    CPaneSplitterProperties& propertiesSplitter() { return m_splitterProperties; }
    CPaneSplitterGraph& graphSplitter() { return m_splitterGraph; }

    void createPanes();
    void layoutPanes();
    // Program messages of the layout, zoom, cursor and selection.
    LRESULT OnSessionChanged(WPARAM, LPARAM);
    // A property's lane to the curve pane (wParam the property), or the list refreshed (0).
    LRESULT OnShowPropertyGraph(WPARAM, LPARAM);
    // A parameter row's value changed (wParam the row): the panes that show its property.
    LRESULT OnPropertyChanged(WPARAM, LPARAM);
    LRESULT OnSegmentTimesChanged(WPARAM, LPARAM);
    LRESULT OnSplitterGraphDrag(WPARAM, LPARAM);
    LRESULT OnSplitterPropertiesDrag(WPARAM, LPARAM);
    LRESULT OnHoverChanged(WPARAM, LPARAM);
    LRESULT OnRefreshPanes(WPARAM, LPARAM);
    LRESULT OnSeekToSegment(WPARAM, LPARAM);
    LRESULT OnPrevSegment(WPARAM, LPARAM);
    LRESULT OnNextSegment(WPARAM, LPARAM);
    LRESULT OnZoomIn(WPARAM, LPARAM);
    LRESULT OnZoomOut(WPARAM, LPARAM);
    LRESULT OnZoomFull(WPARAM, LPARAM);
    LRESULT OnZoomSegment(WPARAM, LPARAM);
    LRESULT OnToggleGraphPane(WPARAM, LPARAM);
    LRESULT OnShowGraphPane(WPARAM, LPARAM);
    LRESULT OnGetSelectedTrack(WPARAM, LPARAM);
    LRESULT OnGetSelectedSegmentIndex(WPARAM, LPARAM);
    LRESULT OnGetSelectedSegment(WPARAM, LPARAM);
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
    // What refuses a key: a mouse drag in the tracks or curve pane, or playback.
    enum class KeyGuard { Never, Busy, Playing, PlayingOrBusy };
    void mapTransport(UINT message, void (CTransport::*command)());
    void mapViewMessages();
    void mapHelpMessages();
    void mapFileMessages();
    void mapVideoMessages();
    // A key of the main window's table: refused by its guard, else the main window takes
    // the keyboard focus and the action runs.
    void mapKey(UINT command, KeyGuard guard, std::function<void()> action);
    void mapKeys();
    bool isBusy();
    void moveSelectionVertically(bool down);
    void logEvent(const std::string& text);
    void invalidatePanes(std::initializer_list<CWnd*> panes);
    CRect rectInView(const CWnd& pane) const;
    CPoint getCursorInView() const;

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
    CPaneToolbar m_toolbar;
    CPaneControlbar m_controlbar;
    CPaneTimeline m_timeline;
    CPaneHScroll m_hscroll;
    CPaneSplitterProperties m_splitterProperties;
    CPaneProperties m_properties;
    CPaneTracks m_tracks;
    CPaneGraph m_graph;
    CPaneSplitterGraph m_splitterGraph;
    CSplashWindow m_splash;
    CDlgHelp m_help;
    CPaneLayout m_layout;
    std::unique_ptr<CTransport> m_transport;
    std::unique_ptr<CZoomControl> m_zoom;
    std::unique_ptr<CSessionCommands> m_commands;
    CFileCommands m_fileCommands{*this};
};
