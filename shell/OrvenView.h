#pragma once

#include "platform/audio/AudioVersion.h"
#include "platform/window/DocView.h"
#include "shell/SplashWindow.h"

#include <cstdint>
#include <functional>
#include <string>

class COrvenDoc;
class CAudioMixer;
class CSessionDocument;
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
};

// The main view: receives the program's window messages, carries out the commands, and
// drives playback through the document's mixer. The panes it will own lay themselves out
// in its client area.
class COrvenView : public CView {
public:
    explicit COrvenView(CViewServices services = {});
    ~COrvenView() override;

    CSessionDocument* GetDocument() const;
    COrvenDoc& session() const;
    CAudioMixer& mixer() const;

    void OnInitialUpdate() override;
    bool checkAudioSystem();
    void runStartup();
    void showWelcomeHelp();
    void resetPanes();

    // Playback.
    LRESULT OnPlay(WPARAM, LPARAM);
    LRESULT OnPause(WPARAM, LPARAM);
    LRESULT OnStop(WPARAM, LPARAM);
    LRESULT OnReplay(WPARAM, LPARAM);
    LRESULT OnRewind(WPARAM, LPARAM);
    LRESULT OnStepBack(WPARAM, LPARAM);
    LRESULT OnStepForward(WPARAM, LPARAM);
    LRESULT OnSeekVideo(WPARAM, LPARAM);
    LRESULT OnMixerError(WPARAM, LPARAM);
    LRESULT OnTrackFlagsChanged(WPARAM, LPARAM);
    LRESULT OnLogEvent(WPARAM, LPARAM);
    LRESULT OnSaveSession(WPARAM, LPARAM);
    LRESULT OnSaveSessionAs(WPARAM, LPARAM);

    // Handlers that the session, layout, track and segment commands, the panes and the
    // tools fill in; none is in the message map before it has a body.
    LRESULT OnSessionChanged(WPARAM, LPARAM);
    LRESULT OnShowPropertyGraph(WPARAM, LPARAM);
    LRESULT OnSegmentTimesChanged(WPARAM, LPARAM);
    LRESULT OnSplitterGraphDrag(WPARAM, LPARAM);
    LRESULT OnSplitterPropertiesDrag(WPARAM, LPARAM);
    LRESULT OnSetModified(WPARAM, LPARAM);
    LRESULT OnHoverChanged(WPARAM, LPARAM);
    LRESULT OnShowHelp(WPARAM, LPARAM);
    LRESULT OnNewSession(WPARAM, LPARAM);
    LRESULT OnOpenSession(WPARAM, LPARAM);
    LRESULT OnDeleteSegment(WPARAM, LPARAM);
    LRESULT OnSoundRecorder(WPARAM, LPARAM);
    LRESULT OnExport(WPARAM, LPARAM);
    LRESULT OnOptions(WPARAM, LPARAM);
    LRESULT OnHelpIndex(WPARAM, LPARAM);
    LRESULT OnCopySegment(WPARAM, LPARAM);
    LRESULT OnPasteSegment(WPARAM, LPARAM);
    LRESULT OnSegmentName(WPARAM, LPARAM);
    LRESULT OnSegmentColor(WPARAM, LPARAM);
    LRESULT OnAlignLeft(WPARAM, LPARAM);
    LRESULT OnAlignRight(WPARAM, LPARAM);
    LRESULT OnMatchAbove(WPARAM, LPARAM);
    LRESULT OnAddTrack(WPARAM, LPARAM);
    LRESULT OnDuplicateTrack(WPARAM, LPARAM);
    LRESULT OnTrackName(WPARAM, LPARAM);
    LRESULT OnTrackColor(WPARAM, LPARAM);
    LRESULT OnRemoveTrack(WPARAM, LPARAM);
    LRESULT OnRemoveEmptyTracks(WPARAM, LPARAM);
    LRESULT OnActivateAllTracks(WPARAM, LPARAM);
    LRESULT OnSoundEditor(WPARAM, LPARAM);
    LRESULT OnSessionLength(WPARAM, LPARAM);
    LRESULT OnNotes(WPARAM, LPARAM);
    LRESULT OnTranscript(WPARAM, LPARAM);
    LRESULT OnToggleGraphPane(WPARAM, LPARAM);
    LRESULT OnShowGraphPane(WPARAM, LPARAM);
    LRESULT OnToggleVideoWindow(WPARAM, LPARAM);
    LRESULT OnZoomIn(WPARAM, LPARAM);
    LRESULT OnZoomOut(WPARAM, LPARAM);
    LRESULT OnZoomFull(WPARAM, LPARAM);
    LRESULT OnZoomSegment(WPARAM, LPARAM);
    LRESULT OnOpenTutorials(WPARAM, LPARAM);
    LRESULT OnOpenUserGuide(WPARAM, LPARAM);
    LRESULT OnShowShortcuts(WPARAM, LPARAM);
    LRESULT OnOpenWebSite(WPARAM, LPARAM);
    LRESULT OnOpenContact(WPARAM, LPARAM);
    LRESULT OnCheckUpdates(WPARAM, LPARAM);
    LRESULT OnAbout(WPARAM, LPARAM);
    LRESULT OnPrevSegment(WPARAM, LPARAM);
    LRESULT OnNextSegment(WPARAM, LPARAM);
    LRESULT OnGetSelectedTrack(WPARAM, LPARAM);
    LRESULT OnGetSelectedSegmentIndex(WPARAM, LPARAM);
    LRESULT OnGetSelectedSegment(WPARAM, LPARAM);
    LRESULT OnRefreshPanes(WPARAM, LPARAM);
    LRESULT OnSeekToSegment(WPARAM, LPARAM);
    LRESULT OnEditFade(WPARAM, LPARAM);
    LRESULT OnRecordingAction(WPARAM, LPARAM);
    LRESULT OnSetBackgroundVideo(WPARAM, LPARAM);
    LRESULT OnRemoveBackgroundVideo(WPARAM, LPARAM);
    LRESULT OnGetVideoInfo(WPARAM, LPARAM);
    LRESULT OnDropVideo(WPARAM, LPARAM);
    LRESULT OnVideoWindowSized(WPARAM, LPARAM);
    LRESULT OnVideoWindowPaint(WPARAM, LPARAM);
    LRESULT OnPlaceVideoWindow(WPARAM, LPARAM);

    void stopPlayback();
    void stopAll();
    bool checkSessionNotEmpty();
    bool isPositionOutsideWindow() const;
    void getSessionClock(std::uint64_t& tickMs, std::uint64_t& positionMs) const;
    void refreshPlayback();
    // False when the user cancelled.
    bool confirmSaveModified();

    const CSplashWindow& splash() const { return m_splash; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDraw(CDC* pDC) override;

private:
    void moveCursorBy(int direction);
    void logEvent(const std::string& text);

    CViewServices m_services;
    CSplashWindow m_splash;
};
